// The help and the model overview.
#include "cli/texts.hpp"

#include <array>
#include <cstdint>
#include <set>

#include <fmt/format.h>

#include "auth/tiers.hpp"
#include "catalog/handle.hpp"
#include "cli/cli.hpp"
#include "cli/console.hpp"
#include "models/runtime/registry.hpp"
#include "server/settings.hpp"

namespace vorak::cli {
namespace {

// Counted in bytes, the comma after a name included.
constexpr std::size_t kWidth = 100;
constexpr std::string_view kIndent = "    ";

// Ends with the tiers' heading, because help_text puts one line for each tier between this text
// and kHelpTail.
constexpr std::string_view kHelpHead =
    "DevarOvived - 1500+ Financial Models Engine\n"
    "\n"
    "Commands:\n"
    "  vorak serve [--port PORT]              Start HTTP server (default: 8080)\n"
    "  vorak predict [OPTIONS]                Run a model (CLI one-shot)\n"
    "  vorak models                          List all available models\n"
    "  vorak --help                          Show this help\n"
    "\n"
    "predict options:\n"
    "  --model MODEL                Model name (required)\n"
    "  --task TASK                  forecast|signal|portfolio|text (default: forecast)\n"
    "  --symbol SYMBOL              Asset symbol (default: UNKNOWN)\n"
    "  --horizon N                  Prediction horizon (default: 1)\n"
    "  --data JSON                  Data as JSON array\n"
    "  --stdin                      Read JSON request from stdin\n"
    "\n"
    "Subscription tiers:\n";

constexpr std::string_view kHelpTail =
    "\n"
    "Examples:\n"
    "  vorak predict --model garch --symbol BTC --data '[{\"close\":50000},{\"close\":50500},{\"close\":49800}]'\n"
    "  vorak predict --model black_scholes_merton --data '[{\"spot\":150,\"strike\":155}]'\n"
    "  echo '{\"model\":\"garch\",\"task\":\"forecast\",\"symbol\":\"BTC\","
    "\"data\":[{\"close\":100},{\"close\":102},{\"close\":101}]}' | vorak predict --model garch --stdin\n";

constexpr std::string_view kListHead =
    "DevarOvived - 1500+ Financial Models\n"
    "\n"
    "Free tier models:\n";

// Where the tier list's names break into lines: two lines, an empty line,
// then the last line.
constexpr std::array<std::size_t, 3> kFreeLineEnds = {6, 10, 15};
// The ends are exclusive indexes into free_tier_models: names 0 to 5, 6 to 9 and 10 to 14. A
// change in the number of names stops the build here until the ends are adapted.
static_assert(kFreeLineEnds.back() == auth::free_tier_models.size());

constexpr std::string_view kRunOne =
    "Run one with: vorak predict --model NAME --data '[{\"close\":100},{\"close\":101},{\"close\":102}]'\n";

struct TierName {
    auth::Tier tier;
    std::string_view key;    // its entry in the catalog's tiers
    std::string_view label;  // as the help shows it without a catalog
};

constexpr std::array<TierName, 3> kTiers = {{
    {auth::Tier::Free, "free", "Free"},
    {auth::Tier::Pro, "pro", "Pro"},
    {auth::Tier::Enterprise, "enterprise", "Enterprise"},
}};

// 200000 as "200,000".
std::string grouped(std::int64_t value) {
    std::string digits = std::to_string(value);
    // Works from the right, so an insertion leaves the positions still to come unchanged. 1234567
    // becomes "1234,567" and then "1,234,567". The test for '-' keeps a comma from following the
    // sign: "-200000" gives "-200,000".
    for (std::size_t at = digits.size(); at > 3 && digits[at - 4] != '-'; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

// What the tier check enforces: "Pro: 10,000 requests a day, 200,000 a month".
std::string enforced_limits(const TierName& name) {
    const auto daily = auth::tier_daily_limit[auth::tier_index(name.tier)];
    const auto monthly = auth::tier_monthly_limit[auth::tier_index(name.tier)];
    // A negative limit stands for no limit, and one of the two is enough to call the tier
    // unlimited.
    if (daily < 0 || monthly < 0) return fmt::format("{}: unlimited requests", name.label);
    return fmt::format("{}: {} requests a day, {} a month", name.label, grouped(daily), grouped(monthly));
}

// The names that the tier check refuses below Enterprise, each once, in the
// order of the families.
std::vector<std::string> enterprise_only_names(const catalog::Catalog& catalog) {
    std::vector<std::string> names;
    // Holds views of the catalog's own strings, so the catalog must stay unchanged while this
    // runs.
    std::set<std::string_view> seen;
    for (const auto& [family, def] : catalog.families) {
        for (const auto& name : def.models) {
            // Asks as the Pro tier, so a name is kept only when the check answers that Enterprise
            // is needed.
            if (auth::check_model_access(auth::Tier::Pro, name) != auth::ModelAccess::EnterpriseOnly) continue;
            if (seen.insert(name).second) names.push_back(name);
        }
    }
    return names;
}

bool answered_by_some_module(std::string_view name) {
    // Walks each table's entries until a name matches exactly; upper and lower case count as
    // different.
    for (const models::ModuleTable* table : models::module_chain()) {
        for (const models::ModelEntry& entry : table->entries) {
            if (entry.name() == name) return true;
        }
    }
    return false;
}

// The title and the free tier's names that some module answers; the tier
// check opens a few more names, which no module answers.
std::string free_models_text() {
    std::vector<std::vector<std::string_view>> lines;
    std::size_t begin = 0;
    for (std::size_t end : kFreeLineEnds) {
        auto& line = lines.emplace_back();
        for (std::size_t i = begin; i < end; ++i) {
            // Names are filtered before any text is built, so that the comma count below covers
            // just the names that will show.
            if (answered_by_some_module(auth::free_tier_models[i])) line.push_back(auth::free_tier_models[i]);
        }
        begin = end;
    }
    // Counted over all lines together, because the list runs on across line breaks: the last name
    // of a line keeps its comma, and only the last name of the whole list has none. Fifteen names
    // get fourteen commas.
    std::size_t remaining = 0;
    for (const auto& line : lines) remaining += line.size();
    std::string text(kListHead);
    for (std::size_t at = 0; at < lines.size(); ++at) {
        // The blank line belongs in front of the last group and is added even when that group
        // turns out empty; an empty group itself adds no line.
        if (at + 1 == lines.size()) text += '\n';
        if (lines[at].empty()) continue;
        text += ' ';
        for (std::string_view name : lines[at]) {
            text += ' ';
            text += name;
            if (--remaining > 0) text += ',';
        }
        text += '\n';
    }
    return text;
}

}  // namespace

// `read` of the file named by VORAK_CATALOG_PATH (default
// models/catalog.json), then of models/catalog.json when that fails.
template <class Read>
auto read_as_serve_finds(Read read) {
    // The reader is a parameter so that the full catalog and the tiers alone are looked up by the
    // same path rules. When both files fail, the caller gets the error of the second read, not
    // that of the file named in the environment.
    const std::string fallback(server::kDefaultCatalogPath);
    const std::string path = server::environment_text("VORAK_CATALOG_PATH").value_or(fallback);
    auto read_one = read(path);
    // With the default path in use there is no second file to try, so the same read is not
    // repeated.
    if (!read_one && path != fallback) read_one = read(fallback);
    return read_one;
}

catalog::Result<catalog::Catalog> load_console_catalog() { return read_as_serve_finds(catalog::read_catalog_file); }

void append_wrapped_names(std::string& out, std::string line, const std::vector<std::string>& names) {
    // Whether the line holds text after which a name needs a blank.
    bool has_text = line.find_first_not_of(' ') != std::string::npos;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The name and, but for the last, its comma.
        const bool comma = i + 1 < names.size();
        // Adds up the line, a blank, the name and its comma. On a line of 90 characters, a name of
        // 9 with a comma would reach 101 and wraps, while the same name in last place reaches 100
        // and stays. A line without text is never broken, so a name wider than the limit stands
        // alone on its line instead of leaving an empty one before it.
        if (has_text && line.size() + 1 + names[i].size() + comma > kWidth) {
            out += line;
            out += '\n';
            line = kIndent;
            has_text = false;
        }
        if (has_text) line += ' ';
        line += names[i];
        if (comma) line += ',';
        has_text = true;
    }
    // The line in progress is written even when there were no names, so a family without models
    // still shows its heading.
    out += line;
    out += '\n';
}

std::string help_text(const catalog::Catalog* catalog) {
    std::string text(kHelpHead);
    for (const auto& name : kTiers) {
        // Looked up for each tier separately: one that a loaded catalog does not list also falls
        // back to the enforced limits.
        const catalog::TierDef* def = nullptr;
        if (catalog) {
            const auto found = catalog->tiers.find(std::string(name.key));
            if (found != catalog->tiers.end()) def = &found->second;
        }
        text += "  ";
        text += def ? def->description : enforced_limits(name);
        text += '\n';
    }
    text += kHelpTail;
    return text;
}

std::string model_list_text(const catalog::Result<catalog::Catalog>& catalog) {
    std::string text = free_models_text();
    text += '\n';
    if (!catalog) {
        // The free names come from the program's own tables, so they are listed before the catalog
        // is looked at and remain when it did not load.
        text += "No catalog available, so only the free tier is listed: " + catalog.error() + "\n";
        return text;
    }
    text += "Pro tier models (every model below, except the enterprise-only ones):\n";
    // Prints each family as the catalog has it, so a name held by two families appears twice and
    // enterprise-only names appear as well. The section after it picks those out, each once.
    for (const auto& [family, def] : catalog->families) {
        append_wrapped_names(text, fmt::format("  {}: {} names:", family, def.models.size()), def.models);
    }
    text += "\nEnterprise-only models:\n";
    const auto enterprise = enterprise_only_names(*catalog);
    // The placeholder keeps the section from showing a bare indent when no name is restricted.
    append_wrapped_names(text, std::string(kIndent), enterprise.empty() ? std::vector<std::string>{"none"} : enterprise);
    text += '\n';
    text += kRunOne;
    return text;
}

void print_help() {
    // Only the tiers show; the catalog is checked whole and found as
    // load_console_catalog finds it.
    auto tiers = read_as_serve_finds(catalog::read_catalog_tiers);
    catalog::Catalog shown;
    // help_text reads nothing but the tiers, so the other parts of this catalog can stay empty. A
    // failed read passes null and gives the enforced limits without an error message.
    if (tiers) shown.tiers = std::move(*tiers);
    write_output(help_text(tiers ? &shown : nullptr));
}

void print_model_list() { write_output(model_list_text(load_console_catalog())); }

}  // namespace vorak::cli
