/*
 * Reads and writes zip archives through libzip for tests. ReadZipEntries returns every entry's
 * bytes keyed by entry name, but clears the map and stops as soon as one entry cannot be opened,
 * stat-ed or fully read, so a partly readable archive yields an empty map rather than a partial
 * one. ZipEntryNames lists names in index order without reading any data. WriteZip builds a new
 * archive from in-memory buffers, and its result is whether the final close succeeded. Each
 * function opens and releases its own archive handle, so calls share no state.
 */
#include "ZipEntries.h"

#include <zip.h>

namespace testenv {

std::map<std::string, std::string> ReadZipEntries(const QString &path)
{
    std::map<std::string, std::string> entries;
    int error = 0;
    // ZIP_CHECKCONS makes libzip run extra consistency checks on open, so a damaged archive can
    // fail here and give an empty map.
    zip_t *archive = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        // A failure on any one entry empties the whole result; the file handle is closed first if
        // it was opened.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !file) {
            if (file)
                zip_fclose(file);
            entries.clear();
            break;
        }
        std::string data(size_t(st.size), '\0');
        // A zero-size entry is not read at all, so got is 0 and matches the size of 0.
        const zip_int64_t got = st.size ? zip_fread(file, data.data(), st.size) : 0;
        zip_fclose(file);
        if (got != zip_int64_t(st.size)) {
            entries.clear();
            break;
        }
        entries[st.name] = std::move(data);
    }
    // The archive was only read, so it is discarded rather than closed.
    zip_discard(archive);
    return entries;
}

std::vector<std::string> ZipEntryNames(const QString &path)
{
    std::vector<std::string> names;
    int error = 0;
    zip_t *archive = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!archive)
        return names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names.emplace_back(zip_get_name(archive, zip_uint64_t(i), 0));
    zip_discard(archive);
    return names;
}

bool WriteZip(const QString &path, const std::vector<std::pair<std::string, std::string>> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto &[name, data] : entries) {
        // The last argument 0 means the source does not take ownership of the buffer, so the
        // caller's strings must stay alive until zip_close reads them at the end.
        zip_source_t *source = zip_source_buffer(archive, data.data(), data.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A source that zip_file_add refused still belongs to this code and is freed here; the
            // half-built archive is discarded.
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // Entry data is compressed and written only now, so a write failure shows up here as a nonzero
    // return.
    return zip_close(archive) == 0;
}

} // namespace testenv
