#pragma once
// POST /predict: the metered road into the models.

#include <cstddef>

#include "auth/middleware.hpp"
#include "db/handle.hpp"
#include "http/message.hpp"
#include "records/prediction.hpp"

namespace vorak::server {

// Model names are written to the usage log on every run: a longer one is
// refused before anything is counted or logged.
inline constexpr std::size_t kMaxModelNameBytes = 256;

http::Response predict(const db::DbHandle& db, const auth::AuthUser& caller, const records::PredictionRequest& request);

}  // namespace vorak::server
