/*
 * Holds the upload's replaceable backends. A test can install a link, a writer and a language
 * lookup, and each accessor falls back to the program's own when none is installed.
 */
#include "device/UploadBackends.h"

#include "device/SerialUploadLink.h"
#include "device/TestFileUploadWriter.h"

#include "shell/fncLangageFiles.h"

namespace {

IUploadLink *g_link = nullptr;
IUploadWriter *g_writer = nullptr;
std::function<QString(const QString &)> g_lookup;

} // namespace

IUploadLink &ProgramUploadLink()
{
    return g_link ? *g_link : ProgramSerialUploadLink();
}

IUploadWriter &ProgramUploadWriter()
{
    // Built on first call and kept for the program's life, so the returned reference stays valid.
    static TestFileUploadWriter writer;
    return g_writer ? *g_writer : writer;
}

void SetUploadBackends(IUploadLink *link, IUploadWriter *writer)
{
    g_link = link;
    g_writer = writer;
}

QString UploadLangText(const QString &key)
{
    if (g_lookup)
        return g_lookup(key);
    return GetLangText(key);
}

void SetUploadLangText(std::function<QString(const QString &)> lookup)
{
    g_lookup = std::move(lookup);
}
