#pragma once
// POST /predict: the metered road into the models.

#include <cstddef>
#include <memory>

#include "auth/middleware.hpp"
#include "db/handle.hpp"
#include "http/router.hpp"
#include "records/prediction.hpp"
#include "server/console.hpp"

namespace vorak::server {

// Model names are written to the usage log on every run: a longer one is
// refused before anything is counted or logged.
inline constexpr std::size_t kMaxModelNameBytes = 256;

// 503 {"error":"Usage could not be recorded; try again later"}
http::Response usage_not_recorded();

// Answers through `reply`. The check of the caller's limits holds the run
// (so concurrent requests cannot pass the same check), and a run's 200 or
// 422 goes out only after the transaction holding its usage row has
// committed: no answer is ever unmetered. A run that cannot be recorded is
// answered 503, and the store's error goes to `console`. The caller's key is
// stamped with the run, or alone when the request is refused.
void predict(const db::DbHandle& db, const auth::Authenticated& caller, const records::PredictionRequest& request,
             std::shared_ptr<const ConsoleLines> console, http::Reply reply);

}  // namespace vorak::server
