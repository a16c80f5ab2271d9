/*
 * Checks that ShowMessage hands text to the innermost TScopedMessageHandler, that leaving a
 * handler's scope brings back the one before it, and that with no handler the text goes to
 * standard error followed by a newline.
 */
#include <gtest/gtest.h>

#include "base/runtime/Messages.h"

namespace kelpo {
namespace {

TEST(Messages, ScopedHandlersNestAndRestore) {
    std::vector<std::string> outer, inner;
    {
        TScopedMessageHandler first([&](const std::string& text) { outer.push_back(text); });
        ShowMessage("one");
        {
            TScopedMessageHandler second([&](const std::string& text) { inner.push_back(text); });
            ShowMessage("two");
        }
        ShowMessage("three");
    }
    EXPECT_EQ(outer, (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(inner, (std::vector<std::string>{"two"}));
}

TEST(Messages, WithoutHandlerTheTextGoesToStandardError) {
    ::testing::internal::CaptureStderr();
    ShowMessage("Cant open file");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Cant open file\n");
}

} // namespace
} // namespace kelpo
