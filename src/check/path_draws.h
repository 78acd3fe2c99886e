// SPDX-License-Identifier: GPL-3.0-or-later
// The random words of one simulated path: Philox4x64-10 (Random123), a
// counter-based generator. Word w of path i is a pure function of the seed,
// i and w: block w / 4 of the counter (i, w / 4, 0, 0) under the key
// (seed, 0), element w % 4. So a path draws the same words whichever thread
// runs it and from whichever round it is resumed (docs/design.md, "The plan
// check").
#pragma once

#include <Random123/philox.h>

#include <cstdint>

namespace bexorel {

class PathDraws {
public:
    PathDraws(std::uint64_t seed, std::uint64_t path, std::uint64_t firstWord) : path_(path), word_(firstWord)
    {
        key_[0] = seed;
        key_[1] = 0;
        fill();
    }

    std::uint64_t next()
    {
        if ((word_ & 3u) == 0 && !fresh_) fill();
        fresh_ = false;
        return block_[static_cast<unsigned>(word_++ & 3u)];
    }

private:
    void fill()
    {
        r123::Philox4x64::ctr_type ctr = {{path_, word_ >> 2, 0, 0}};
        block_ = r123::Philox4x64()(ctr, key_);
        fresh_ = true;
    }

    r123::Philox4x64::key_type key_ = {{0, 0}};
    r123::Philox4x64::ctr_type block_ = {{0, 0, 0, 0}};
    std::uint64_t path_;
    std::uint64_t word_;
    bool fresh_ = false;
};

}  // namespace bexorel
