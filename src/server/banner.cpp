/*
 * Builds the start-up text, in which only the port varies. The endpoint list is fixed text, not
 * taken from the routes, so adding or renaming a route means editing it here as well.
 */
#include "server/banner.hpp"

#include <fmt/format.h>

namespace vorak::server {

std::string banner(std::uint16_t port) {
    std::string text;
    text += "╔══════════════════════════════════════════╗\n";
    // The spaces before the right border are counted by hand. Align by visible characters, not
    // bytes, because the border and the dash take several bytes each in UTF-8.
    text += "║   DevarOvived v2.0 — 1500+ Models       ║\n";
    text += "╚══════════════════════════════════════════╝\n";
    text += fmt::format("Listening on http://0.0.0.0:{}\n", port);
    text +=
        "\n"
        "Public endpoints:\n"
        "  POST /auth/register    Register + get API key\n"
        "  POST /billing/webhook  Stripe webhook\n"
        "  GET  /models           Catalog & pricing\n"
        "  GET  /health           Health check\n"
        "\n"
        "Protected endpoints (require Bearer token):\n"
        "  POST /predict          Run a model\n"
        "  POST /auth/key         Create API key\n"
        "  GET  /auth/keys        List API keys\n"
        "  GET  /subscription     Subscription info\n"
        "  GET  /subscription/usage  Usage breakdown\n"
        "  POST /billing/checkout Start Stripe checkout\n"
        "\n";
    return text;
}

}  // namespace vorak::server
