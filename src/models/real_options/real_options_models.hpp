#pragma once
// Models of the real_options module: the appraisal of five project cash flows
// (NPV, profitability index, IRR, MIRR, paybacks) and real options valued as
// a Black-Scholes call on the project's value.

#include <array>
#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models::real_options {

// project_appraisal.cpp
// CF0 ... CF4 from "initial_investment" (-1000, an outlay is negative) and
// "cf1" ... "cf4" (300, 400, 500, 300); the list never has another length.
std::array<double, 5> project_cash_flows(DataRows rows);
ModelResult npv(DataRows rows);
ModelResult profitability_index(DataRows rows);
ModelResult irr(DataRows rows);
ModelResult mirr(DataRows rows);
ModelResult payback(DataRows rows);

// option_analogy.cpp
// Every option name gets the same call value; "model" is the name asked.
ModelResult real_option(std::string_view asked, DataRows rows);

}  // namespace vorak::models::real_options
