#pragma once
// The store fixture with users who carry a payment-provider customer id, and
// readers of a user's subscription row as the store keeps it.

#include <optional>
#include <ostream>
#include <string>

#include "db/store_fixture.hpp"

namespace vorak::billing::testing {

// tier, stripe_sub_id, current_period_start, current_period_end of a
// subscription row.
struct Subscription {
    std::string tier;
    std::optional<std::string> stripe_sub_id, period_start, period_end;
    bool operator==(const Subscription&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Subscription& s) {
    const auto text = [](const std::optional<std::string>& t) { return t ? "\"" + *t + "\"" : std::string("NULL"); };
    return out << "{" << s.tier << ", " << text(s.stripe_sub_id) << ", " << text(s.period_start) << ", "
               << text(s.period_end) << "}";
}

// The store can meet a full disk: fill_disk().
class BillingStoreTest : public db::testing::StoreTest {
protected:
    BillingStoreTest() : StoreTest(db::testing::Disk::can_fill) {}

    // A registered user (free subscription) whose customer id is `customer`
    // (none: no customer id).
    void add_customer(const std::string& user_id, const std::optional<std::string>& customer) {
        add_user(user_id, user_id + "@example.com");
        if (customer) {
            auto tied = db::set_stripe_customer_id(db_, user_id, *customer);
            ASSERT_TRUE(tied.ok() && *tied);
        }
    }

    // The user's newest row, read back through the store.
    std::optional<Subscription> subscription_of(const std::string& user_id) {
        auto row = db::current_subscription(db_, user_id);
        EXPECT_TRUE(row.ok()) << row.error();
        if (!row.ok() || !*row) return std::nullopt;
        return Subscription{(*row)->tier, (*row)->stripe_sub_id, (*row)->current_period_start,
                            (*row)->current_period_end};
    }

    void set_subscription(const std::string& user_id, const Subscription& s) {
        auto done = db::update_subscription(db_, user_id, s.tier, s.stripe_sub_id, s.period_start, s.period_end);
        ASSERT_TRUE(done.ok()) << done.error();
    }
};

}  // namespace vorak::billing::testing
