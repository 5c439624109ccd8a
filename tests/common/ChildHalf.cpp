/*
 * Lets a test run part of its check in a fresh child process of the same test binary. A body is
 * registered by name during static initialisation through ChildHalfRegistration. The parent calls
 * expectChildHalfPasses, which relaunches the executable with a switch naming that body and checks
 * the child's output. In the child, takeChildHalfFromArguments strips the switch, registers that
 * single body as the test ChildHalf.<name> and returns that full name.
 */
#include "ChildHalf.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <grp.h>
#include <unistd.h>

namespace testenv {

namespace {

constexpr const char *kSwitch = "--child-half=";
constexpr const char *kSuite = "ChildHalf";

// A function-local static, so registrations made by other files' static initialisers find the map
// already built whatever the initialisation order.
std::map<std::string, ChildHalfBody> &childHalves()
{
    static std::map<std::string, ChildHalfBody> halves;
    return halves;
}

class ChildHalfTest : public ::testing::Test {
public:
    explicit ChildHalfTest(ChildHalfBody body) : m_body(body) {}
    void TestBody() override { m_body(); }

private:
    ChildHalfBody m_body;
};

} // namespace

ChildHalfRegistration::ChildHalfRegistration(const char *name, ChildHalfBody body)
{
    // A second registration under the same name replaces the first.
    childHalves()[name] = body;
}

void expectChildHalfPasses(const char *name, const QProcessEnvironment &environment)
{
    ASSERT_TRUE(childHalves().count(name)) << "no child half named " << name;
    // The child inherits the parent's whole environment, with the given variables added or
    // overriding.
    QProcessEnvironment combined = QProcessEnvironment::systemEnvironment();
    combined.insert(environment);
    QProcess child;
    child.setProcessEnvironment(combined);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kSwitch) + QString::fromUtf8(name)});
    ASSERT_TRUE(child.waitForStarted(-1)) << child.errorString().toStdString();
    // The child's own end: it runs one short test.
    child.waitForFinished(-1);
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    // A zero exit code alone is not enough: a child that ran no test also exits cleanly, so
    // exactly one passed test must be reported.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.constData();
}

bool dropRootPrivileges()
{
    if (::geteuid() == 0) {
        const gid_t nobodyGroup = 65534;
        const uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 || ::setuid(nobody) != 0)
            return false;
    }
    // True only when neither the real nor the effective id is root, whether or not the process
    // began as root. Any failing call gives false.
    return ::geteuid() != 0 && ::getuid() != 0;
}

std::string takeChildHalfFromArguments(int &argc, char **argv)
{
    const std::size_t length = std::strlen(kSwitch);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kSwitch, length) != 0)
            continue;
        const std::string name = argv[i] + length;
        // Shifts the later arguments down over the switch so that later argument parsing never
        // sees it.
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        argv[argc] = nullptr;
        const auto found = childHalves().find(name);
        if (found == childHalves().end()) {
            std::fprintf(stderr, "no child half named %s\n", name.c_str());
            std::exit(2);
        }
        const ChildHalfBody body = found->second;
        ::testing::RegisterTest(kSuite, name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [body]() -> ::testing::Test * { return new ChildHalfTest(body); });
        return std::string(kSuite) + "." + name;
    }
    // Empty when no switch was given, which is the normal run.
    return std::string();
}

} // namespace testenv
