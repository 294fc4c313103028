/*
 * Checks which environment variables decide the configuration, program and data paths. Each case
 * sets or clears the variables through ScopedEnv objects, which put the former state back at the
 * end of their block, so no case sees another's values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Folders.h"

namespace Calyxon::Platform {
namespace {

// Restores an environment variable when the test ends.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied because the setenv below may invalidate the pointer from getenv. had_
    // tells a variable that was set but empty from one that was not set.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(Folders, ConfigFolderPrefersOverrideThenXdgThenHome) {
  ScopedEnv home("HOME", "/home/ada");
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv own("CALYXON_CONFIG_DIR", nullptr);
    EXPECT_EQ(ConfigDir(), "/home/ada/.config/calyxon");
    EXPECT_EQ(ProgramFile(), "/home/ada/.config/calyxon/calyxon-panel");
  }
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
    ScopedEnv own("CALYXON_CONFIG_DIR", nullptr);
    EXPECT_EQ(ConfigDir(), "/cfg/calyxon");
  }
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
    // The override is expected as it stands, with no "/calyxon" added as under XDG_CONFIG_HOME.
    ScopedEnv own("CALYXON_CONFIG_DIR", "/tmp/test-config");
    EXPECT_EQ(ConfigDir(), "/tmp/test-config");
  }
}

TEST(Folders, DataFolderFollowsXdg) {
  ScopedEnv home("HOME", "/home/ada");
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DataHome(), "/home/ada/.local/share");
  }
  ScopedEnv xdg("XDG_DATA_HOME", "/data");
  EXPECT_EQ(DataHome(), "/data");
}

}  // namespace
}  // namespace Calyxon::Platform
