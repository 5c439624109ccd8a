/*
 * Shared state behind FuzzTargets.h: the target table, the current fail handler and the scratch
 * folder. FuzzFail hands each broken expectation to the handler SetFailHandler installed, or
 * prints it and aborts when none is set. So a caller that installs a handler must clear it
 * afterwards, or later failures would still reach it. ScratchFolder makes its folder on the first
 * call.
 */
#include "FuzzTargets.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

const std::vector<Target> &Targets()
{
    // Each name must match a folder under corpus/ and regressions/; the regression test fails on a
    // stored folder no entry names.
    static const std::vector<Target> targets = {
        {"link_replies", FuzzLinkReplies},
        {"receive_ring", FuzzReceiveRing},
        {"kob_upload_file", FuzzKobUploadFile},
        {"zev_upload_file", FuzzZevUploadFile},
        {"upload_replies", FuzzUploadReplies},
        {"language_file", FuzzLanguageFile},
        {"number_parsers", FuzzNumberParsers},
        {"number_text_roundtrip", FuzzNumberTextRoundTrip},
        {"kob_report_file", FuzzKobReportFile},
        {"zev_test_file", FuzzZevTestFile},
        {"logo_import", FuzzLogoImport},
        {"picture_decoding", FuzzPictureDecoding},
        {"zev_report", FuzzZevReport},
        {"kob_report", FuzzKobReport},
    };
    return targets;
}

namespace {

std::function<void(const std::string &)> &failHandler()
{
    // A function-local static, so the handler exists at its first use whatever the order of static
    // initialization.
    static std::function<void(const std::string &)> handler;
    return handler;
}

} // namespace

void FuzzFail(const std::string &message)
{
    if (failHandler()) {
        failHandler()(message);
        return;
    }
    std::fprintf(stderr, "FUZZ EXPECTATION FAILED: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

void SetFailHandler(std::function<void(const std::string &)> handler)
{
    failHandler() = std::move(handler);
}

const std::string &ScratchFolder()
{
    // Made on the first call and kept until the program exits, when the QTemporaryDir is destroyed
    // and deletes the folder.
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                       ? QStringLiteral("/dev/shm/parvane-fuzz-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/parvane-fuzz-XXXXXX"));
    static const std::string path = dir.path().toStdString();
    if (!dir.isValid()) {
        std::fprintf(stderr, "no scratch folder for the fuzz targets\n");
        std::abort();
    }
    return path;
}

} // namespace fuzz
