// Program entry. A minimal command line until the full one lands.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "models/runtime/run_model.hpp"

int main(int argc, char** argv) {
    std::string model;
    std::string data = "[]";
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--model") model = argv[i + 1];
        if (arg == "--data") data = argv[i + 1];
    }
    auto rows = nlohmann::json::parse(data, nullptr, false);
    if (!rows.is_array()) {
        std::cerr << "Error: invalid data\n";
        return 1;
    }
    const auto& array = rows.get_ref<const nlohmann::json::array_t&>();
    auto result = vorak::models::run_model(model, "forecast", array, 1);
    if (!result) {
        std::cerr << "Error: " << result.error() << "\n";
        return 1;
    }
    std::cout << result->dump(2) << "\n";
    return 0;
}
