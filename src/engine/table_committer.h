// SPDX-License-Identifier: GPL-3.0-or-later
// Commits evaluated variants to the table in canonical order: the counters,
// the progress points and the overflow rule. Shared by the sequential and
// the parallel run, so both give the same table.
#pragma once

#include <cfenv>
#include <cstdint>
#include <cstring>

#include "engine/analysis.h"
#include "engine/enumeration.h"
#include "engine/evaluation.h"
#include "engine/probability.h"

namespace bexorel {

enum class Outcome : std::uint8_t { Rejected, Kept, ArithmeticError };

// Evaluates a record that holds its candidate's fields; an invalid
// operation, a division by zero or an overflow raised on the way makes it an
// ArithmeticError.
inline Outcome evaluateInPlace(VariantRecord& rec, const EvaluationParams& params)
{
    // Clearing costs far more than testing, and the flags are nearly always clear.
    if (errorPending()) std::feclearexcept(kArithmeticErrors);
    const bool kept = evaluateVariant(rec, params);
    if (errorPending()) {
        std::feclearexcept(kArithmeticErrors);
        return Outcome::ArithmeticError;
    }
    return kept ? Outcome::Kept : Outcome::Rejected;
}

inline Outcome evaluateOne(VariantRecord& rec, const VariantCandidate& cand, const EvaluationParams& params)
{
    std::memcpy(rec.label, cand.label, sizeof rec.label);
    rec.winProb = cand.winProb;
    rec.lineSum = cand.lineSum;
    rec.minLineProb = cand.minLineProb;
    return evaluateInPlace(rec, params);
}

class TableCommitter {
public:
    TableCommitter(VariantTable& table, RunState& state, std::uint64_t& skipped, bool& roundsPending,
                   const ProgressFn& progress)
        : table_(table), state_(state), skipped_(skipped), roundsPending_(roundsPending), progress_(progress)
    {
    }

    // The slot the next kept variant goes to.
    VariantRecord& nextSlot() { return table_[table_.variantCount + 1u]; }

    bool running() const { return state_.running.load(std::memory_order_relaxed); }

    // Counts one variant handed to the evaluation, whose record (when kept)
    // is already in nextSlot(). False once the run has been stopped: from
    // then on nothing is stored.
    bool commit(Outcome outcome)
    {
        if (!running()) return false;
        ++state_.variantsTried;
        state_.triedShown.store(state_.variantsTried, std::memory_order_relaxed);
        if (outcome == Outcome::ArithmeticError) {
            ++skipped_;
            return true;
        }
        if (outcome == Outcome::Rejected) return true;
        ++table_.variantCount;
        if (roundsPending(table_[table_.variantCount])) roundsPending_ = true;
        if (state_.variantsTried % 100 == 0 && progress_) progress_(state_.variantsTried);
        if (table_.variantCount == kTableCapacity) {
            // The run's key; in Kelly mode it reads no rounds, which may
            // still be pending (docs/design.md, "The premise: nothing before
            // the end reads the rounds").
            sortVariants(table_, state_.sortKey, kTableCapacity);
            table_.variantCount = kOverflowKeep;
        }
        return true;
    }

private:
    VariantTable& table_;
    RunState& state_;
    std::uint64_t& skipped_;
    bool& roundsPending_;
    const ProgressFn& progress_;
};

// Points this thread's long series at the run flag for as long as it lives.
class RunFlagScope {
public:
    explicit RunFlagScope(const std::atomic<bool>& flag);
    ~RunFlagScope();
    RunFlagScope(const RunFlagScope&) = delete;
    RunFlagScope& operator=(const RunFlagScope&) = delete;
};

}  // namespace bexorel
