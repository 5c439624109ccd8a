#pragma once
// Child halves: the part of a test that runs in a child process of the test
// executable, for what the test's own process cannot do. The suite runs as
// root in CI, and root may open any file or device: a check of permissions
// runs in a child that gives root up first.
//
// A child half is no test of its own. It is registered only in the child,
// which the test main starts as its one test when the command line holds
// --child-half=<name>; listing the tests (ctest's discovery) never shows it.
// The child has no settings store of its own: a half that uses settings
// calls testenv::resetSettings() once it runs as the user it checks with.
//
//   PARVANE_CHILD_HALF(LockedFolderAsNobody)
//   {
//       ASSERT_TRUE(testenv::dropRootPrivileges());
//       ...EXPECT_... as in any test...
//   }
//   TEST(CFileTest, PermissionDeniedFolder)
//   {
//       testenv::expectChildHalfPasses("LockedFolderAsNobody");
//   }

#include <QProcessEnvironment>

#include <string>

namespace testenv {

using ChildHalfBody = void (*)();

// Registers a child half under its name (at start-up, through the macro).
struct ChildHalfRegistration {
    ChildHalfRegistration(const char *name, ChildHalfBody body);
};

// Runs the child half `name` in a child process of this executable, with
// `environment` added to this process's, waits for its end and expects it to
// have run and passed (its output is shown when it did not).
void expectChildHalfPasses(const char *name, const QProcessEnvironment &environment = QProcessEnvironment());

// In a child half: gives root up for good for the unprivileged user and group
// "nobody" (65534), supplementary groups included. True when the process
// runs without root's rights afterwards (also when it never had them).
bool dropRootPrivileges();

// The test main's part: when the arguments name a child half, removes the
// switch from them, registers that half and returns the test filter that
// runs it alone; "" when they name none. An unknown name ends the process
// with a failure.
std::string takeChildHalfFromArguments(int &argc, char **argv);

} // namespace testenv

#define PARVANE_CHILD_HALF(name)                                                                   \
    static void parvaneChildHalf_##name();                                                         \
    static const ::testenv::ChildHalfRegistration parvaneChildHalfRegistration_##name(#name,        \
                                                                                      &parvaneChildHalf_##name); \
    static void parvaneChildHalf_##name()
