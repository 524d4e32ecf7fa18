#pragma once
// Health, the model list, the catalog and its reload.

#include <string>
#include <vector>

#include "auth/middleware.hpp"
#include "catalog/handle.hpp"
#include "http/message.hpp"

namespace vorak::server {

http::Response health();
http::Response list_models(const catalog::CatalogHandle& catalog);
http::Response get_catalog(const catalog::CatalogHandle& catalog);

// Only the operators named in VORAK_ADMIN_EMAILS may reload; any other
// caller gets 403 {"error":"Admin access required"}, and with no operator
// named nobody may reload over HTTP.
http::Response admin_reload(const catalog::CatalogHandle& catalog, const auth::AuthUser& caller,
                            const std::vector<std::string>& admin_emails);

}  // namespace vorak::server
