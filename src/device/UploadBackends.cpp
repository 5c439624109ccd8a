#include "device/UploadBackends.h"

#include "device/SerialUploadLink.h"
#include "device/TestFileUploadWriter.h"

#if __has_include("shell/fncLangageFiles.h")
#include "shell/fncLangageFiles.h"
#define PARVANE_UPLOAD_HAS_LANG_FILES 1
#endif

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
#ifdef PARVANE_UPLOAD_HAS_LANG_FILES
    return GetLangText(key);
#else
    return key.trimmed();
#endif
}

void SetUploadLangText(std::function<QString(const QString &)> lookup)
{
    g_lookup = std::move(lookup);
}
