/*
 * Notes the value each change replaces and, on destruction, puts them back newest first, so the
 * environment ends as it began. The environment belongs to the whole process, so two scopes
 * touching the same variable have to nest.
 */
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

// Sets environment variables for one test and puts the previous values back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // A null value unsets the variable.
    void Set(const char* name, const char* value) {
        const char* previous = std::getenv(name);
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        // wasSet tells an unset variable from an empty one.
        saved.push_back({name, previous != nullptr, previous != nullptr ? previous : ""});
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

    ~ScopedEnvironment() {
        // With a name set twice, the oldest entry must be restored last to win.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->wasSet) {
                setenv(it->name.c_str(), it->value.c_str(), 1);
            } else {
                unsetenv(it->name.c_str());
            }
        }
    }

private:
    struct Saved {
        std::string name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved;
};
