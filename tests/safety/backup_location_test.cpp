// Where the backup sets go, from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "backup/backup_location.h"
#include "error/error.h"

namespace quiltera {
namespace {

// Sets (with nullopt: unsets) a variable for the test's lifetime.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // The text is copied before Set runs, because changing the environment may invalidate the
        // pointer getenv returned. A variable that was unset leaves old_ empty, so the destructor
        // unsets it again.
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    ~EnvVar() { Set(old_); }

private:
    void Set(const std::optional<std::string>& value) {
#ifdef _WIN32
        _putenv_s(name_, value ? value->c_str() : "");  // an empty value unsets it
#else
        // An empty string still sets the variable here, unlike nullopt, and the empty
        // XDG_DATA_HOME case depends on that difference. The 1 replaces an existing value.
        value ? setenv(name_, value->c_str(), 1) : unsetenv(name_);
#endif
    }

    // Not a copy: the name must outlive this object, since the destructor uses it again.
    const char* name_;
    std::optional<std::string> old_;
};

struct Case {
    const char* name;
    std::optional<std::string> override, dataHome, home;
    std::optional<std::string> expected;  // nullopt: an error
};

TEST(BackupRoot, FollowsTheOverrideThenThePlatformsDataFolder) {
#ifdef _WIN32
    const char* dataHomeVar = "LOCALAPPDATA";
    const Case cases[] = {
        {"override first", "C:\\b", "C:\\local", std::nullopt, "C:\\b"},
        {"LOCALAPPDATA", std::nullopt, "C:\\local", std::nullopt, "C:\\local\\Quiltera\\backups"},
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
#else
    const char* dataHomeVar = "XDG_DATA_HOME";
    // With "x" or "" as the data home, the expected path starts from HOME instead, /h plus
    // .local/share. The last row clears HOME too, so no folder is left to fall back on.
    const Case cases[] = {
        {"override first", "/b", "/x", "/h", "/b"},
        {"XDG_DATA_HOME", std::nullopt, "/x", "/h", "/x/quiltera/backups"},
        {"relative XDG_DATA_HOME is ignored", std::nullopt, "x", "/h",
         "/h/.local/share/quiltera/backups"},
        {"empty XDG_DATA_HOME is ignored", std::nullopt, "", "/h",
         "/h/.local/share/quiltera/backups"},
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nullopt clears a variable, so values from the machine running the test can't leak into a
        // row. The old values return at the end of each pass.
        EnvVar override("QUILTERA_BACKUP_DIR", c.override), dataHome(dataHomeVar, c.dataHome),
            home("HOME", c.home);
        if (c.expected) {
            EXPECT_EQ(BackupRoot(), std::filesystem::path(*c.expected));
        } else {
            EXPECT_THROW(BackupRoot(), Error);
        }
    }
}

}  // namespace
}  // namespace quiltera
