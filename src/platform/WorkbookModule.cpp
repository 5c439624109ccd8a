/*
 * Loads the workbook module with dlopen and hands out editors from its factory function. One mutex
 * guards both the test override path and the factory cached for the module beside the executable.
 * Only that module's factory is cached, so an override file goes through dlopen again on each call
 * and never replaces the cache. ScopedWorkbookModuleFile swaps the override in and restores the
 * previous one when destroyed, so nested scopes unwind in order.
 */
#include "platform/WorkbookModule.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
QString g_fileOverride;                          // ScopedWorkbookModuleFile
workbook::Factory g_besideExecutable = nullptr;  // once loaded

// The module's factory; null, with *error, when it cannot be loaded. The
// module is never unloaded: the editors it made may outlive any caller.
workbook::Factory loadFactory(const QString &file, QString *error)
{
    const auto failed = [&](const char *reason) {
        *error = QStringLiteral("the workbook module %1 cannot be loaded: %2")
                     .arg(QDir::toNativeSeparators(file),
                          reason ? QString::fromLocal8Bit(reason) : QStringLiteral("unknown reason"));
        return nullptr;
    };
    // RTLD_NOW resolves every symbol at load time, so a module with an unresolved dependency fails
    // here with dlerror's text rather than at a later call. RTLD_LOCAL keeps its symbols out of
    // later lookups.
    void *handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return failed(dlerror());
    void *symbol = dlsym(handle, workbook::kFactoryName);
    if (!symbol)
        return failed(dlerror());
    return reinterpret_cast<workbook::Factory>(symbol);
}

} // namespace

std::unique_ptr<workbook::Editor> makeWorkbookEditor(QString *error)
{
    std::lock_guard lock(g_mutex);
    const bool besideExecutable = g_fileOverride.isEmpty();
    const QString folder = besideExecutable ? platform::executableFolder() : QString();
    // A name without a folder would make dlopen search the library path.
    if (besideExecutable && !QDir::isAbsolutePath(folder)) {
        *error = QStringLiteral("the workbook module %1 cannot be loaded: the program's folder is not known")
                     .arg(QStringLiteral(PARVANE_WORKBOOK_MODULE));
        return nullptr;
    }
    const QString file =
        besideExecutable ? QDir(folder).filePath(QStringLiteral(PARVANE_WORKBOOK_MODULE)) : g_fileOverride;
    workbook::Factory factory = besideExecutable ? g_besideExecutable : nullptr;
    if (!factory) {
        factory = loadFactory(file, error);
        if (!factory)
            return nullptr;
        if (besideExecutable)
            g_besideExecutable = factory;
    }
    // A null editor is read as a module that does not accept this interface version. The module
    // stays loaded, and its factory stays cached, all the same.
    std::unique_ptr<workbook::Editor> editor(factory(workbook::kInterfaceVersion));
    if (!editor)
        *error = QStringLiteral("the workbook module %1 cannot be loaded: it was built for another version of the "
                                "program")
                     .arg(QDir::toNativeSeparators(file));
    return editor;
}

ScopedWorkbookModuleFile::ScopedWorkbookModuleFile(const QString &file)
{
    std::lock_guard lock(g_mutex);
    previous = g_fileOverride;
    g_fileOverride = file;
}

ScopedWorkbookModuleFile::~ScopedWorkbookModuleFile()
{
    std::lock_guard lock(g_mutex);
    g_fileOverride = previous;
}

} // namespace platform
