// The period rule of the error display.
#include <gtest/gtest.h>

#include "error_text.h"

using gaunt::platform::ErrorDisplayText;

namespace {

TEST(ErrorDisplayText, AppendsAPeriodOnlyAfterCharactersSortingAfterIt) {
    struct Case {
        std::string message, shown;
    };
    const Case cases[] = {
        {"Disk full", "Disk full."},
        {"Stop!", "Stop!"},  // '!' sorts before '.'
        {"Done.", "Done."},
        {"Range is 0-", "Range is 0-"},     // '-' sorts before '.'
        {"Value 7", "Value 7."},            // digits sort after '.'
        {"File /tmp/x/", "File /tmp/x/."},  // '/' follows '.'
        {"Line\n", "Line\n"},               // control characters sort first
        {"", ""},
        {"Gr\xC3\xBC\xC3\x9F", "Gr\xC3\xBC\xC3\x9F."},  // non-ASCII sorts after '.'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ErrorDisplayText(c.message), c.shown);
    }
}

}  // namespace
