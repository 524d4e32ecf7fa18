#pragma once
// Models of the audit module: Benford's first-digit test, the three-sigma
// outlier test and closed-form planning formulas (sample size, audit risk,
// materiality, fraud scores). Forensic names that need ledgers, AML systems or
// trained weights answer fixed notes or errors.

#include <string_view>

#include "models/runtime/result.hpp"

namespace vorak::models::audit {

// benford.cpp
ModelResult benfords_law(DataRows rows);

// outliers.cpp
ModelResult outlier_detection(DataRows rows);

// audit_planning.cpp
ModelResult audit_sampling(DataRows rows);
ModelResult audit_risk(DataRows rows);
ModelResult materiality(DataRows rows);
ModelResult fraud_risk(DataRows rows);

// aml_system_data.cpp: "model '{asked}' requires AML system data"
ModelResult requires_aml_system_data(std::string_view asked, DataRows rows);

}  // namespace vorak::models::audit
