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

namespace vorak::catalog::testing {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorak-catalog-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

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
