#pragma once
// A fresh temporary folder and small catalog texts for the catalog tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "common/temp_dir.hpp"

namespace vorak::catalog::testing {

using vorak::testing::TempDir;

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A valid catalog with one tier and one family of `models` (a JSON array).
inline std::string small_catalog(const std::string& version, const std::string& models = R"(["a","b","c"])") {
    return fmt::format(R"({{"version":"{}","last_updated":"2024-01-01",
"tiers":{{"free":{{"price_eur_month":0,"daily_limit":100,"monthly_limit":1000,"description":"Free"}}}},
"families":{{"fam":{{"module":"timeseries","min_tier":"free","models":{}}}}}}})",
                       version, models);
}

}  // namespace vorak::catalog::testing
