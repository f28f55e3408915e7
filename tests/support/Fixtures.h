#pragma once

#include <string>

// The path of one of the media files made for the tests (tests/fixtures/make_fixtures.sh).
inline std::string fixture(const std::string& name) {
    return std::string(FIXTURE_DIR) + "/" + name;
}
