// Message boxes never wait for an answer when nobody is there to give one.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "sys_messagebox.h"
#include "test_support.h"
#include "core/zav.h"

using koravel_test::ScopedEnv;

namespace {

// This test sets no variables of its own, so it holds only where the process already counts as
// unattended; with someone there to answer, the three calls would wait for a click.
TEST(MessageBox, UnattendedBoxAnswersAtOnceWithItsDefaultButton) {
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ZAV_RequestOK("Release Of DC And RC Failed.", "ERROR"), 1);
    EXPECT_TRUE(ZAV_RequestYN("Overwrite the profile?", "Question"));
    EXPECT_TRUE(ZAV_RequestOC("Start the mission?", "Question"));
    // The clock is read before the captured text is fetched, so only the three calls are timed.
    // One second is far more than an automatic answer needs and far less than a person takes.
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_NE(said.find("ERROR: Release Of DC And RC Failed."), std::string::npos) << said;
    EXPECT_NE(said.find("Question: Overwrite the profile?"), std::string::npos) << said;
}

TEST(MessageBox, WhoCountsAsUnattended) {
    // A null entry means the variable is unset for that case. The last row shows that an empty
    // DISPLAY counts like a missing one.
    const struct {
        const char* ci;
        const char* unattended;
        const char* display;
        const char* driver;
        bool expected;
    } cases[] = {
        {"1", nullptr, ":0", nullptr, true},
        {nullptr, "1", ":0", nullptr, true},
        {nullptr, nullptr, nullptr, nullptr, true},      // no display at all
        {nullptr, nullptr, ":0", "offscreen", true},     // a driver that shows nothing
        {nullptr, nullptr, "", nullptr, true},
    };
    for (const auto& c : cases) {
        // WAYLAND_DISPLAY is unset in each case, or a Wayland session on the developer's machine
        // would count as a display and spoil the third and fifth rows.
        ScopedEnv ci("CI", c.ci), unattended("KORAVEL_UNATTENDED", c.unattended), display("DISPLAY", c.display),
            wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", c.driver);
        EXPECT_EQ(Sys_IsUnattended(), c.expected);
    }
    // The one attended case is only asked, never shown.
    ScopedEnv ci("CI", nullptr), unattended("KORAVEL_UNATTENDED", nullptr), display("DISPLAY", ":0"),
        driver("SDL_VIDEODRIVER", nullptr);
    EXPECT_FALSE(Sys_IsUnattended());
    EXPECT_TRUE(Sys_HasDisplay());
}

TEST(MessageBox, NoDisplayNeverShowsABoxEvenWhenNotMarkedUnattended) {
    // Neither marker variable is set here, so the missing display alone has to send the question
    // to stderr and bring back the default answer.
    ScopedEnv ci("CI", nullptr), unattended("KORAVEL_UNATTENDED", nullptr), display("DISPLAY", nullptr),
        wayland("WAYLAND_DISPLAY", nullptr);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ZAV_RequestYN("Quit?", "Koravel"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Koravel: Quit?"), std::string::npos);
}

}  // namespace
