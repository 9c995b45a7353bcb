#pragma once
// A call that must be refused with an exception of one type whose message
// names every one of `named`; `inspect`, when given, checks the refusal's
// own fields as well.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contains.h"

namespace cli_test {

template <class Refusal, class Call>
void ExpectRefusal(Call call, const std::vector<std::string>& named,
                   const std::function<void(const Refusal&)>& inspect = {}) {
    try {
        call();
        ADD_FAILURE() << "no refusal";
    } catch (const Refusal& e) {
        const std::string what = e.what();
        for (const std::string& word : named) EXPECT_TRUE(Contains(what, word)) << what << " lacks " << word;
        if (inspect) inspect(e);
    }
}

}  // namespace cli_test
