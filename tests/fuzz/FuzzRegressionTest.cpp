// Replays every stored fuzz input through its target: the seed corpus and
// every input that ever made a target fail (regressions/<target>/). Built
// with the normal compiler, so the same bodies run without libFuzzer.

#include "FuzzTargets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace fuzz {
// Test names and failure lines show the target's name.
void PrintTo(const Target &target, std::ostream *os)
{
    *os << target.name;
}
} // namespace fuzz

namespace {

const QString kFuzzDir = QStringLiteral(PARVANE_FUZZ_DIR);

QStringList storedInputs(const QString &kind, const QString &target)
{
    QStringList paths;
    const QDir dir(kFuzzDir + QLatin1Char('/') + kind + QLatin1Char('/') + target);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

class FuzzReplay : public ::testing::TestWithParam<fuzz::Target>
{
protected:
    void replay(const QString &kind, bool mustExist)
    {
        const fuzz::Target target = GetParam();
        const QStringList inputs = storedInputs(kind, QString::fromLatin1(target.name));
        if (mustExist) {
            EXPECT_FALSE(inputs.isEmpty()) << "no " << kind.toStdString() << " inputs for " << target.name;
        }
        for (const QString &path : inputs) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = file.readAll();
            const std::string name = QDir(kFuzzDir).relativeFilePath(path).toStdString();
            fuzz::SetFailHandler([&](const std::string &message) { ADD_FAILURE() << name << ": " << message; });
            target.entry(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size()));
            fuzz::SetFailHandler(nullptr);
        }
    }
};

TEST_P(FuzzReplay, SeedCorpus)
{
    replay(QStringLiteral("corpus"), true);
}

TEST_P(FuzzReplay, Regressions)
{
    replay(QStringLiteral("regressions"), false);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(fuzz::Targets()),
                         [](const ::testing::TestParamInfo<fuzz::Target> &info) {
                             return std::string(info.param.name);
                         });

// A stored input in a folder no target owns would never be replayed.
TEST(FuzzStoredInputs, EveryFolderBelongsToATarget)
{
    for (const QString &kind : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
        const QDir dir(kFuzzDir + QLatin1Char('/') + kind);
        for (const QString &folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool known = false;
            for (const fuzz::Target &t : fuzz::Targets())
                known = known || folder == QLatin1String(t.name);
            EXPECT_TRUE(known) << kind.toStdString() << "/" << folder.toStdString() << " names no target";
        }
    }
}

} // namespace
