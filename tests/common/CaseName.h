#pragma once
// Names of the cases of parameterised tests, as the test lists (and ctest)
// show them: "blanks and tabs" is listed as .../BlanksAndTabs.
//
//   INSTANTIATE_TEST_SUITE_P(Cases, LangLookup, ::testing::Values(...), NameOfCase());
//
// A case type also gets a PrintTo in its own namespace, so a failure names
// the case rather than printing its bytes.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// The words of `text` run together, each begun with a capital; anything but
// letters and digits separates words.
inline std::string CaseName(const std::string &text)
{
    std::string name;
    bool wordStart = true;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) || u > 127) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(u)) : c;
        wordStart = false;
    }
    return name;
}

// A name generator for cases with a `name` member.
struct NameOfCase {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        return CaseName(info.param.name);
    }
};
