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

// Only a caller whose key's digest is among `admin_key_digests`
// (VORAK_ADMIN_KEY_SHA256) may reload; any other caller gets 403
// {"error":"Admin access required"}, and with no digest named nobody may
// reload over HTTP. Registration is open, so an address proves nothing.
http::Response admin_reload(const catalog::CatalogHandle& catalog, const auth::AuthUser& caller,
                            const std::vector<std::string>& admin_key_digests);

}  // namespace vorak::server
