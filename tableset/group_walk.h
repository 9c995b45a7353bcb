#pragma once
// Walking the records of one table (N, n) in file order, one step at a
// time: groups (m, nu, mu) with m = -n..n, nu = 1..N, mu = -nu..nu, and in
// each group the records q = 0..Q, where Q is the position layout's bound.
// Checking a file record by record needs the indices of every record; a
// step costs a comparison or two, instead of recomputing them from the
// record number.
#include <cstdint>

#include <gaunt/format/table_format.h>

namespace gaunt::tableset::detail {

class GroupWalk {
public:
    GroupWalk(std::int32_t N, std::int32_t n) : N_(N), n_(n), m_(-n) { Bound(); }

    // The walk standing at group number `group` (counted from 0 in file
    // order): each m has N (N + 2) groups, and within one m the groups of
    // nu start at number nu^2 - 1.
    static GroupWalk At(std::int32_t N, std::int32_t n, std::int64_t group) {
        GroupWalk walk(N, n);
        const std::int64_t perM = std::int64_t{N} * (N + 2);
        const std::int64_t within = group % perM;
        std::int64_t nu = 1;
        while ((nu + 1) * (nu + 1) - 1 <= within) ++nu;
        walk.m_ = static_cast<std::int32_t>(group / perM - n);
        walk.nu_ = static_cast<std::int32_t>(nu);
        walk.mu_ = static_cast<std::int32_t>(within - (nu * nu - 1) - nu);
        walk.Bound();
        return walk;
    }

    bool Done() const noexcept { return m_ > n_; }
    std::int32_t m() const noexcept { return m_; }
    std::int32_t n() const noexcept { return n_; }
    std::int32_t nu() const noexcept { return nu_; }
    std::int32_t mu() const noexcept { return mu_; }
    std::int32_t Q() const noexcept { return Q_; }

    void Next() noexcept {
        if (++mu_ > nu_) {
            if (++nu_ > N_) {
                nu_ = 1;
                ++m_;
            }
            mu_ = -nu_;
        }
        Bound();
    }

private:
    void Bound() noexcept { Q_ = Done() ? -1 : static_cast<std::int32_t>(format::GroupBound(m_, n_, mu_, nu_)); }

    std::int32_t N_, n_;
    std::int32_t m_, nu_ = 1, mu_ = -1, Q_ = 0;
};

// The coefficient records of a table: every q = 0..Q of every group.
class RecordWalk {
public:
    RecordWalk(std::int32_t N, std::int32_t n) : groups_(N, n) {}

    const GroupWalk& group() const noexcept { return groups_; }
    std::int32_t q() const noexcept { return q_; }
    // The degree of the current record.
    std::int32_t p() const noexcept { return groups_.n() + groups_.nu() - 2 * q_; }

    void Next() noexcept {
        if (++q_ > groups_.Q()) {
            q_ = 0;
            groups_.Next();
        }
    }

private:
    GroupWalk groups_;
    std::int32_t q_ = 0;
};

}  // namespace gaunt::tableset::detail
