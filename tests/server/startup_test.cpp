// Start-up: its console lines in order, and the fatal paths.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "billing/signature.hpp"
#include "db/operations.hpp"
#include "server/banner.hpp"
#include "service_fixture.hpp"

namespace vorak::server::testing {
namespace {

// Tests `Service::start` alone. Nothing runs the io_context here, so what the tests check is what
// has been written or done by the time `start` returns, and a null result means that start-up
// failed.
class Startup : public ::testing::Test {
protected:
    Startup() { std::filesystem::copy_file(std::filesystem::path(VORAK_SOURCE_DIR) / "models/catalog.json", catalog()); }

    std::filesystem::path catalog() const { return dir_.file("catalog.json"); }

    Settings settings() const {
        Settings s;
        s.db_path = dir_.file("vorak.db").string();
        s.catalog_path = catalog().string();
        return s;
    }

    std::unique_ptr<Service> start(const Settings& s, std::uint16_t port = 0) {
        return Service::start(io_, s, port, out_, err_);
    }

    db::testing::TempDir dir_;
    boost::asio::io_context io_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST(Banner, ExactText) {
    // Compares the text up to "Public" exactly, with the 42 bars of the frame built by a loop, and
    // then one passage from the list of routes.
    const std::string text = banner(8080);
    EXPECT_EQ(text.substr(0, text.find("Public")),
              "\u2554" + [] { std::string s; for (int i = 0; i < 42; ++i) s += "\u2550"; return s; }() + "\u2557\n"
              "\u2551   DevarOvived v2.0 \u2014 1500+ Models       \u2551\n"
              "\u255a" + [] { std::string s; for (int i = 0; i < 42; ++i) s += "\u2550"; return s; }() + "\u255d\n"
              "Listening on http://0.0.0.0:8080\n\n");
    EXPECT_NE(text.find("\n  GET  /subscription/usage  Usage breakdown\n  POST /billing/checkout Start Stripe checkout\n\n"),
              std::string::npos);
    // The catalog and reload routes are served but not advertised in the banner.
    EXPECT_EQ(text.find("/catalog"), std::string::npos);
    EXPECT_EQ(text.find("/admin/reload"), std::string::npos);
}

TEST_F(Startup, ConsoleLinesInOrder) {
    auto s = settings();
    s.update = catalog::UpdateSettings{"http://127.0.0.1:9", ".", 60};
    auto service = start(s);
    ASSERT_TRUE(service) << err_.str();
    const std::string out = out_.str();
    const std::string catalog_line = "[catalog] Loaded v1.0.0 with 51 families, ";
    // `rfind` with position 0 looks only at the start of the text, so this is a prefix test. The
    // rest of the line is left open.
    ASSERT_EQ(out.rfind(catalog_line, 0), 0u) << out;
    const auto updater = out.find("\n[updater] Background auto-update enabled (check every 60s)\n");
    const auto banner_at = out.find("\u2554");
    EXPECT_NE(updater, std::string::npos);
    EXPECT_LT(updater, banner_at);
    // The banner is the last thing written. It shows the port that was asked for, here 0, while
    // `service->port()` gives the one the system assigned.
    EXPECT_EQ(out.substr(banner_at), banner(0));
    EXPECT_EQ(err_.str(), "");
    EXPECT_NE(service->port(), 0);
}

TEST_F(Startup, SettingsWarningsAreWrittenFirst) {
    auto s = settings();
    s.warnings = {std::string(kAdminEmailsIgnored)};
    auto service = start(s);
    ASSERT_TRUE(service) << err_.str();
    // Compares the whole error stream, so the warning must appear once and nothing may follow it.
    EXPECT_EQ(err_.str(), std::string(kAdminEmailsIgnored) + "\n");
    EXPECT_NE(kAdminEmailsIgnored.find("VORAK_ADMIN_KEY_SHA256"), std::string_view::npos);
}

TEST_F(Startup, WebhookMessagesTooOldToVerifyAreForgotten) {
    const auto s = settings();
    {
        // The inner block closes this handle before the service opens the same file. The two ages,
        // 700 and 60 seconds, lie on either side of the cut-off, so only the older message may
        // disappear.
        auto db = db::open_database(s.db_path);
        ASSERT_TRUE(db);
        const std::int64_t now = billing::unix_seconds_now();
        for (const auto& [digest, at] : {std::pair{"old", now - 700}, std::pair{"recent", now - 60}}) {
            ASSERT_TRUE(db::apply_webhook_message(*db, digest, at, 0, {"cus_none"}).ok());
        }
    }
    auto service = start(s);
    ASSERT_TRUE(service) << err_.str();
    db::testing::RawDb raw(s.db_path);
    EXPECT_EQ(raw.rows("SELECT digest FROM webhook_messages"),
              (std::vector<std::vector<std::optional<std::string>>>{{"recent"}}));
}

TEST_F(Startup, WithoutUpdateServerNoUpdaterLine) {
    auto service = start(settings());
    ASSERT_TRUE(service);
    EXPECT_EQ(out_.str().find("[updater]"), std::string::npos);
}

TEST_F(Startup, CatalogFallsBackToTheDefaultPath) {
    auto s = settings();
    s.catalog_path = dir_.file("missing.json").string();
    auto service = start(s);  // tests run in the source folder, which has models/catalog.json
    ASSERT_TRUE(service);
    // The reason for the failure stands between the two fixed parts and is not compared.
    EXPECT_EQ(err_.str().rfind("[warning] Could not load catalog: ", 0), 0u) << err_.str();
    EXPECT_NE(err_.str().find(". Using built-in defaults.\n"), std::string::npos);
    EXPECT_NE(out_.str().find("from models/catalog.json"), std::string::npos) << out_.str();
}

TEST_F(Startup, NoCatalogAnywhereIsFatal) {
    auto s = settings();
    s.catalog_path = dir_.file("missing.json").string();
    const auto here = std::filesystem::current_path();
    // The default path is relative, so leaving the source folder makes it fail too: the temporary
    // folder has catalog.json but no models/catalog.json. The working directory belongs to the
    // whole process, so it is restored before the first check, whatever the outcome.
    std::filesystem::current_path(dir_.file(""));
    auto service = start(s);
    std::filesystem::current_path(here);
    EXPECT_FALSE(service);
    const std::string err = err_.str();
    EXPECT_EQ(err.rfind("[warning] Could not load catalog: ", 0), 0u);
    EXPECT_NE(err.find("\nNo catalog available: "), std::string::npos) << err;
    EXPECT_EQ(out_.str().find("\u2554"), std::string::npos) << "no banner before a catalog failure";
}

TEST_F(Startup, DatabaseThatCannotOpenIsFatal) {
    auto s = settings();
    s.db_path = dir_.file("no/such/folder/vorak.db").string();
    EXPECT_FALSE(start(s));
    EXPECT_EQ(err_.str().rfind("Failed to open database: ", 0), 0u) << err_.str();
    // Empty output shows that the database is opened before the catalog line is written.
    EXPECT_EQ(out_.str(), "");
}

TEST_F(Startup, PortInUseIsFatalAfterTheBanner) {
    auto first = start(settings());
    ASSERT_TRUE(first);
    // Drops the first start's output, so the banner found below comes from the second. The first
    // service stays alive to hold the port, and both use the same database file, which does not
    // stop the second from getting as far as the banner.
    out_.str("");
    auto second = start(settings(), first->port());
    EXPECT_FALSE(second);
    EXPECT_NE(out_.str().find("Listening on http://0.0.0.0:" + std::to_string(first->port())), std::string::npos);
    EXPECT_NE(err_.str().find("Address already in use"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace vorak::server::testing
