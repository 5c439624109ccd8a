// The workbook module (parvane_workbook): fills a workbook template's
// archive on bytes, for platform::XlsxTemplate (see XlsxTemplate.h for what a
// save rewrites). Links QtCore, libzip and pugixml only; the program loads it
// on the first XlsxTemplate::open().

#include "platform/workbook/CellNames.h"
#include "platform/workbook/WorkbookEditor.h"

#include <pugixml.hpp>
#include <zip.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::workbook {

namespace {

// Upper bound on a part's announced uncompressed size; readEntry refuses anything larger before it
// reserves a buffer.
constexpr zip_uint64_t kMaxPartBytes = 64 * 1024 * 1024;

// The declaration is kept as a node so serialise() can rewrite its encoding, and whitespace-only
// text is kept so that a cell text such as a single space survives a round trip.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;

// --- XML helpers (parts may use a namespace prefix such as "x:") ----------

std::string_view localName(const char *name)
{
    // Strips any prefix: "x:row" gives "row", and "row" stays "row", so lookups match whether or
    // not a part uses a namespace prefix.
    std::string_view n(name);
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

bool isElement(const pugi::xml_node &node, std::string_view local)
{
    return node.type() == pugi::node_element && localName(node.name()) == local;
}

pugi::xml_node childElement(const pugi::xml_node &parent, std::string_view local)
{
    // Only direct children are searched, and the first match wins; an empty node, which tests as
    // false, is returned when none matches.
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (isElement(n, local))
            return n;
    return {};
}

std::string prefixOf(const pugi::xml_node &node)
{
    // The colon is kept: "x:worksheet" gives "x:". New elements are named with this prefix plus
    // their local name, so they match their neighbours; an unprefixed root gives an empty prefix.
    const std::string_view n(node.name());
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(n.substr(0, colon + 1));
}

pugi::xml_node documentRoot(const pugi::xml_document &doc)
{
    return doc.document_element();
}

// Collects pugixml's output in memory, so a part's new bytes can be handed to the archive.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), size); }
};

std::string serialise(pugi::xml_document &doc)
{
    // The part is written as UTF-8: say so when the declaration names another encoding.
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        // Only the first declaration is looked at, and one without an encoding attribute is left
        // as it is.
        if (n.type() == pugi::node_declaration) {
            if (pugi::xml_attribute enc = n.attribute("encoding"))
                enc.set_value("UTF-8");
            break;
        }
    }
    StringWriter writer;
    // format_no_declaration stops pugixml from adding a declaration of its own, while a parsed one
    // is still written as a node. format_raw adds no indentation, so text and spacing stay as
    // parsed.
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(writer.out);
}

// --- Part names ------------------------------------------------------------

std::string folderOf(const std::string &part)
{
    // "xl/workbook.xml" gives "xl"; a name without a slash gives an empty folder, meaning the
    // package root.
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

std::string relsPartOf(const std::string &part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; "x.xml" at the root gives
    // "_rels/x.xml.rels".
    const auto slash = part.rfind('/');
    if (slash == std::string::npos)
        return "_rels/" + part + ".rels";
    return part.substr(0, slash) + "/_rels/" + part.substr(slash + 1) + ".rels";
}

// A relationship target resolved against the folder of its source part.
std::string resolveTarget(const std::string &sourceFolder, const std::string &target)
{
    // A target starting with "/" is taken from the package root; any other target is joined to the
    // source folder.
    std::string joined = (!target.empty() && target.front() == '/')
                             ? target.substr(1)
                             : (sourceFolder.empty() ? target : sourceFolder + "/" + target);
    std::vector<std::string> pieces;
    size_t start = 0;
    // The bound is inclusive, so the piece after the last slash is handled too. Empty and "."
    // pieces drop out, and ".." removes the previous piece but never climbs above the root. From
    // "xl/worksheets", "../media/a.png" gives "xl/media/a.png".
    while (start <= joined.size()) {
        auto slash = joined.find('/', start);
        if (slash == std::string::npos)
            slash = joined.size();
        const std::string piece = joined.substr(start, slash - start);
        if (piece == "..") {
            if (!pieces.empty())
                pieces.pop_back();
        } else if (!piece.empty() && piece != ".") {
            pieces.push_back(piece);
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto &p : pieces)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// --- Archive reading -----------------------------------------------------

QString zipErrorText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// The uncompressed bytes of one entry (its checksum verified by reading to
// the end). False when the entry is missing, too large or damaged.
bool readEntry(zip_t *archive, const std::string &name, std::string *out, QString *error)
{
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index < 0) {
        *error = QStringLiteral("the part %1 is missing").arg(QString::fromStdString(name));
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // Entries whose size is unknown or above kMaxPartBytes are refused before any memory is
    // reserved.
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
        || st.size > kMaxPartBytes) {
        *error = QStringLiteral("the part %1 cannot be read").arg(QString::fromStdString(name));
        return false;
    }
    zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!file) {
        *error = QStringLiteral("the part %1 cannot be read: %2")
                     .arg(QString::fromStdString(name), zipErrorText(zip_get_error(archive)));
        return false;
    }
    // The buffer holds one byte more than announced, so an entry yielding extra data is caught:
    // with st.size 10, an eleventh byte makes total 11 and the read fails.
    out->assign(size_t(st.size) + 1, '\0');
    zip_uint64_t total = 0;
    bool ok = true;
    // Reading continues until zip_fread returns 0 at the end of the data; a negative result is a
    // read or checksum error.
    for (;;) {
        const zip_int64_t got = zip_fread(file, out->data() + total, out->size() - total);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        total += zip_uint64_t(got);
        if (total > st.size) {  // longer than announced
            ok = false;
            break;
        }
    }
    // An entry yielding fewer bytes than announced counts as damaged as well.
    if (ok && total != st.size)
        ok = false;
    if (!ok)
        *error = QStringLiteral("the part %1 is damaged: %2")
                     .arg(QString::fromStdString(name), zipErrorText(zip_file_get_error(file)));
    zip_fclose(file);
    // Trimming drops the spare byte. On failure *out still holds the partial data, and only the
    // false result should be relied on.
    out->resize(size_t(total));
    return ok;
}

bool parseXml(const std::string &bytes, pugi::xml_document *doc, const std::string &name, QString *error)
{
    const pugi::xml_parse_result result = doc->load_buffer(bytes.data(), bytes.size(), kParseFlags);
    // A part that parses but has no root element, such as an empty one, is refused too.
    if (!result || !doc->document_element()) {
        *error = QStringLiteral("the part %1 is not valid XML (%2)")
                     .arg(QString::fromStdString(name), QString::fromUtf8(result.description()));
        return false;
    }
    return true;
}

// --- Cell values ---------------------------------------------------------

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A text as a spreadsheet string: line breaks (CR LF, CR) become LF, as
// spreadsheets keep them; characters XML cannot carry (other control
// characters but tab, lone surrogates, U+FFFE/U+FFFF) become "_xHHHH_", and
// a literal "_xHHHH_" in the text gets its underscore escaped so that it
// reads back as written.
std::string spreadsheetString(const QString &source)
{
    QString text = source;
    // CR LF is replaced before lone CR, so "a\r\nb" becomes a single break, "a\nb", not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A proper surrogate pair is copied as two units; a high surrogate with no low one after
        // it falls through and is escaped.
        const bool highThenLow = QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (highThenLow) {
            out += text[i];
            out += text[++i];
            continue;
        }
        // Tab, LF, everything from space up to the surrogates, and everything above them except
        // U+FFFE and U+FFFF pass unchanged. U+0001 becomes "_x0001_", and a lone U+DC00 becomes
        // "_xDC00_".
        const bool carriable = u == 0x09 || u == 0x0A || (u >= 0x20 && u < 0xD800) || (u > 0xDFFF && u < 0xFFFE);
        if (!carriable) {
            out += QStringLiteral("_x%1_").arg(QString::number(u, 16).toUpper().rightJustified(4, u'0'));
            continue;
        }
        // A literal "_x0041_" becomes "_x005F_x0041_": only its leading underscore is escaped, and
        // the remaining characters are copied on later iterations. The i + 6 bound keeps every
        // index inside the text.
        if (u == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && isHex(text[i + 2]) && isHex(text[i + 3])
            && isHex(text[i + 4]) && isHex(text[i + 5]) && text[i + 6] == u'_') {
            out += QStringLiteral("_x005F_");
            continue;
        }
        out += text[i];
    }
    return out.toStdString();
}

bool needsPreserve(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Leading or trailing spaces, tabs or breaks need xml:space="preserve" to be kept by XML
    // readers; blanks only in the middle need nothing.
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    return blank(text.front()) || blank(text.back());
}

std::string numberText(double value)
{
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back as the same double,
    // independent of locale: 0.1 gives "0.1" and 3.0 gives "3". setNumbers rejects non-finite
    // values before this is reached.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

// ---------------------------------------------------------------------------

class ArchiveEditor final : public Editor {
public:
    bool load(const QByteArray &bytes, const QString &path) override;
    bool setText(QStringView cell, const QString &text) override;
    bool setNumbers(QStringView firstCell, const double *values, std::size_t count) override;
    bool build(QByteArray *workbook) override;
    QString errorString() const override { return error; }
    QString firstSheetPart() const override { return QString::fromStdString(sheetPart); }
    QStringList partsChangedBySave() const override;

private:
    // build() returns these bytes unchanged when no part needs rewriting, and otherwise reopens
    // them as the base of the new archive.
    QByteArray bytes;  // the template, as read
    QString error;

    std::string workbookPart;
    std::string workbookRelsPart;
    std::string sheetPart;
    std::string calcChainPart;  // empty when the workbook has none

    // sheetData is a node inside sheet, namely its cell table; sheetPrefix is the worksheet root's
    // prefix, reused for every element created in it.
    pugi::xml_document workbook;
    pugi::xml_document workbookRels;
    pugi::xml_document contentTypes;
    pugi::xml_document sheet;
    pugi::xml_node sheetData;
    std::string sheetPrefix;

    bool recalcFlagAdded = false;  // the template did not ask for recalculation
    bool sheetChanged = false;
    // Set by clearValue when it removes a formula. Together with an existing calc chain part, it
    // makes build() drop that part.
    bool formulaOverwritten = false;
    // Rows written by setText or setNumbers; refreshSheetBounds rewrites spans only on these rows.
    std::set<int> touchedRows;

    // Stores the message for errorString() and returns false, so callers can write return
    // fail(...).
    bool fail(const QString &text)
    {
        error = text;
        return false;
    }

    bool workbookNeedsRecalcFlag() const;
    void setRecalcFlag();
    bool dropsCalcChain() const { return formulaOverwritten && !calcChainPart.empty(); }
    void removeCalcChainReferences();
    void refreshSheetBounds();

    pugi::xml_node findRow(int row) const;
    pugi::xml_node findCell(const pugi::xml_node &rowNode, int column) const;
    pugi::xml_node makeCell(int row, int column);
    bool checkWritable(const pugi::xml_node &cell, const QString &name);
    void clearValue(pugi::xml_node cell);
    void normaliseReferences();
};

bool ArchiveEditor::load(const QByteArray &templateBytes, const QString &path)
{
    bytes = templateBytes;  // read in place by the archive, now and on every build

    zip_error_t zerr;
    zip_error_init(&zerr);
    // With flags 0 the buffer stays owned by bytes; the source only reads it.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &zerr);
    if (!source) {
        const QString text = zipErrorText(&zerr);
        zip_error_fini(&zerr);
        return fail(QStringLiteral("%1: %2").arg(path, text));
    }
    // ZIP_CHECKCONS asks libzip for its stricter consistency checks while opening; ZIP_RDONLY
    // because load only reads.
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!archive) {
        const QString text = zipErrorText(&zerr);
        zip_error_fini(&zerr);
        // An archive that failed to open has not taken over the source, so it is freed here; once
        // an archive is open, zip_discard frees both.
        zip_source_free(source);
        return fail(QStringLiteral("%1 is not a workbook: %2").arg(path, text));
    }
    zip_error_fini(&zerr);

    QString why;
    // Every later failure in this function goes through here, so the read-only archive is always
    // released.
    const auto failWith = [&](const QString &text) {
        zip_discard(archive);
        return fail(QStringLiteral("%1 is not a usable workbook: %2").arg(path, text));
    };

    // The package relationships name the workbook part.
    std::string text;
    pugi::xml_document packageRels;
    // This default stands when _rels/.rels is missing or has no officeDocument relationship; a
    // _rels/.rels that is present but not XML fails the load instead.
    workbookPart = "xl/workbook.xml";
    if (readEntry(archive, "_rels/.rels", &text, &why)) {
        if (!parseXml(text, &packageRels, "_rels/.rels", &why))
            return failWith(why);
        for (pugi::xml_node rel = documentRoot(packageRels).first_child(); rel; rel = rel.next_sibling()) {
            if (isElement(rel, "Relationship") && endsWith(rel.attribute("Type").value(), "/officeDocument")) {
                // Package-level targets are resolved from the root folder.
                workbookPart = resolveTarget(std::string(), rel.attribute("Target").value());
                break;
            }
        }
    }
    workbookRelsPart = relsPartOf(workbookPart);

    // The workbook, its relationships and the content types are all required; if any is missing or
    // not XML, the load fails with the message from readEntry or parseXml.
    if (!readEntry(archive, workbookPart, &text, &why) || !parseXml(text, &workbook, workbookPart, &why))
        return failWith(why);
    if (!readEntry(archive, workbookRelsPart, &text, &why) || !parseXml(text, &workbookRels, workbookRelsPart, &why))
        return failWith(why);
    if (!readEntry(archive, "[Content_Types].xml", &text, &why)
        || !parseXml(text, &contentTypes, "[Content_Types].xml", &why))
        return failWith(why);

    // The first worksheet in the workbook's order (chart sheets do not count).
    const std::string workbookFolder = folderOf(workbookPart);
    const pugi::xml_node rels = documentRoot(workbookRels);
    const auto relationship = [&](std::string_view id) -> pugi::xml_node {
        for (pugi::xml_node rel = rels.first_child(); rel; rel = rel.next_sibling())
            if (isElement(rel, "Relationship") && rel.attribute("Id").value() == id)
                return rel;
        return {};
    };
    const pugi::xml_node sheets = childElement(documentRoot(workbook), "sheets");
    // The loop stops as soon as sheetPart is set. For each sheet entry only its first attribute
    // ending in ":id" is used. When that relationship is missing or is not a worksheet, as with a
    // chart sheet, the next entry is tried.
    for (pugi::xml_node entry = sheets.first_child(); entry && sheetPart.empty(); entry = entry.next_sibling()) {
        if (!isElement(entry, "sheet"))
            continue;
        for (pugi::xml_attribute a = entry.first_attribute(); a; a = a.next_attribute()) {
            if (!endsWith(a.name(), ":id"))
                continue;
            const pugi::xml_node rel = relationship(a.value());
            if (rel && endsWith(rel.attribute("Type").value(), "/worksheet"))
                sheetPart = resolveTarget(workbookFolder, rel.attribute("Target").value());
            break;
        }
    }
    if (sheetPart.empty())
        return failWith(QStringLiteral("it has no worksheet"));
    // Only the first calcChain relationship is noted.
    for (pugi::xml_node rel = rels.first_child(); rel; rel = rel.next_sibling()) {
        if (isElement(rel, "Relationship") && endsWith(rel.attribute("Type").value(), "/calcChain")) {
            calcChainPart = resolveTarget(workbookFolder, rel.attribute("Target").value());
            break;
        }
    }
    // A relationship to a part the archive lacks is ignored, so dropsCalcChain() stays false and
    // build() never tries to delete it.
    if (!calcChainPart.empty() && zip_name_locate(archive, calcChainPart.c_str(), 0) < 0)
        calcChainPart.clear();

    if (!readEntry(archive, sheetPart, &text, &why) || !parseXml(text, &sheet, sheetPart, &why))
        return failWith(why);
    // Every other part is copied as it stands: it must be whole.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive, zip_uint64_t(i), 0);
        if (!name || !readEntry(archive, name, &text, &why))
            return failWith(name ? why : QStringLiteral("an entry has no name"));
    }
    zip_discard(archive);

    const pugi::xml_node root = documentRoot(sheet);
    // The root is compared by local name, so a prefixed "x:worksheet" root is accepted.
    if (localName(root.name()) != "worksheet")
        return fail(QStringLiteral("%1 is not a usable workbook: its first sheet is not a worksheet").arg(path));
    sheetPrefix = prefixOf(root);
    sheetData = childElement(root, "sheetData");
    if (!sheetData)
        return fail(QStringLiteral("%1 is not a usable workbook: its first sheet has no cell table").arg(path));
    // This runs before any edit, because findRow, findCell, makeCell and refreshSheetBounds all
    // depend on explicit r attributes to see every row and cell.
    normaliseReferences();
    // The flag is set at load time, so each build() of a template without it rewrites the workbook
    // part, even when no cell changed.
    if (workbookNeedsRecalcFlag()) {
        setRecalcFlag();
        recalcFlagAdded = true;
    }
    return true;
}

// Rows and cells may omit their reference (then they follow the previous
// one); give each its reference so that lookups see every cell.
void ArchiveEditor::normaliseReferences()
{
    int lastRow = 0;
    for (pugi::xml_node row = sheetData.first_child(); row; row = row.next_sibling()) {
        if (!isElement(row, "row"))
            continue;
        // as_int(0) yields 0 for a missing attribute, and zero or negative is treated as absent:
        // after row 3, a row without r becomes row 4.
        int r = row.attribute("r").as_int(0);
        if (r <= 0) {
            r = lastRow + 1;
            (row.attribute("r") ? row.attribute("r") : row.append_attribute("r")).set_value(r);
        }
        lastRow = r;
        int lastColumn = 0;
        for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
            if (!isElement(cell, "c"))
                continue;
            int cr = 0, cc = 0;
            // A cell whose r is not a valid cell name takes the next column in its row: after B5
            // it becomes C5. A valid r is kept even if it names another row.
            if (!parseCellName(QString::fromUtf8(cell.attribute("r").value()), &cr, &cc)) {
                cc = lastColumn + 1;
                const QByteArray name = cellName(r, cc).toLatin1();
                (cell.attribute("r") ? cell.attribute("r") : cell.append_attribute("r")).set_value(name.constData());
            }
            lastColumn = cc;
        }
    }
}

pugi::xml_node ArchiveEditor::findRow(int row) const
{
    // Linear search by r, the first match winning; it depends on normaliseReferences having
    // numbered every row.
    for (pugi::xml_node n = sheetData.first_child(); n; n = n.next_sibling())
        if (isElement(n, "row") && n.attribute("r").as_int() == row)
            return n;
    return {};
}

pugi::xml_node ArchiveEditor::findCell(const pugi::xml_node &rowNode, int column) const
{
    // Matches by column only; the row part of the cell name is not compared with the row node's
    // number.
    for (pugi::xml_node c = rowNode.first_child(); c; c = c.next_sibling()) {
        int r = 0, col = 0;
        if (isElement(c, "c") && parseCellName(QString::fromUtf8(c.attribute("r").value()), &r, &col)
            && col == column)
            return c;
    }
    return {};
}

// The cell, made in its place (rows by number, cells by column) when missing.
pugi::xml_node ArchiveEditor::makeCell(int row, int column)
{
    const std::string rowName = sheetPrefix + "row";
    const std::string cellTag = sheetPrefix + "c";
    pugi::xml_node rowNode;
    pugi::xml_node before;
    // Rows stay in ascending r order. A new row goes before the first row numbered higher, or at
    // the end when there is none: writing row 5 between rows 3 and 8 puts it before row 8.
    for (pugi::xml_node n = sheetData.first_child(); n; n = n.next_sibling()) {
        if (!isElement(n, "row"))
            continue;
        const int r = n.attribute("r").as_int();
        if (r == row) {
            rowNode = n;
            break;
        }
        if (r > row) {
            before = n;
            break;
        }
    }
    if (!rowNode) {
        rowNode = before ? sheetData.insert_child_before(rowName.c_str(), before)
                         : sheetData.append_child(rowName.c_str());
        rowNode.append_attribute("r").set_value(row);
    }
    pugi::xml_node beforeCell;
    // Cells stay in column order and before the row's extLst: with A1 and C1 present, a new B1
    // goes before C1. An existing cell at the column is returned with its value, which the caller
    // then clears.
    for (pugi::xml_node c = rowNode.first_child(); c; c = c.next_sibling()) {
        if (isElement(c, "extLst")) {
            beforeCell = c;
            break;
        }
        int r = 0, col = 0;
        if (!isElement(c, "c") || !parseCellName(QString::fromUtf8(c.attribute("r").value()), &r, &col))
            continue;
        if (col == column)
            return c;
        if (col > column) {
            beforeCell = c;
            break;
        }
    }
    pugi::xml_node cell = beforeCell ? rowNode.insert_child_before(cellTag.c_str(), beforeCell)
                                     : rowNode.append_child(cellTag.c_str());
    cell.append_attribute("r").set_value(cellName(row, column).toLatin1().constData());
    return cell;
}

// A cell that leads a formula shared with other cells, or that is part of a
// multi-cell array formula, cannot take a value alone.
bool ArchiveEditor::checkWritable(const pugi::xml_node &cell, const QString &name)
{
    // With no cell yet, makeCell will create an empty one, so nothing blocks the write.
    if (!cell)
        return true;
    const pugi::xml_node f = childElement(cell, "f");
    if (!f)
        return true;
    const std::string_view type = f.attribute("t").value();
    const std::string_view ref = f.attribute("ref").value();
    // A ref containing a colon, such as "B2:B10", marks the leader of a shared range or a
    // multi-cell array. A single-cell array such as "B2", or a cell that merely uses a shared
    // formula, is cleared like any other.
    if ((type == "shared" || type == "array") && !ref.empty() && ref.find(':') != std::string_view::npos)
        return fail(QStringLiteral("the cell %1 holds a formula shared with other cells").arg(name));
    return true;
}

void ArchiveEditor::clearValue(pugi::xml_node cell)
{
    // next is taken before removal, because a removed node no longer leads to its sibling.
    for (pugi::xml_node c = cell.first_child(); c;) {
        const pugi::xml_node next = c.next_sibling();
        if (isElement(c, "f"))
            formulaOverwritten = true;
        // Formula, value, inline string and loose text are removed; other children and attributes
        // such as the style s stay.
        if (isElement(c, "f") || isElement(c, "v") || isElement(c, "is"))
            cell.remove_child(c);
        else if (c.type() == pugi::node_pcdata)
            cell.remove_child(c);
        c = next;
    }
    // Type, cell metadata and value metadata describe the old value. Without t the cell reads as a
    // number, which setNumbers relies on.
    cell.remove_attribute("t");
    cell.remove_attribute("cm");
    cell.remove_attribute("vm");
}

bool ArchiveEditor::workbookNeedsRecalcFlag() const
{
    const pugi::xml_node calcPr = childElement(documentRoot(workbook), "calcPr");
    // With no calcPr at all, no full recalculation is requested; only "1" or "true" count as set.
    if (!calcPr)
        return true;
    const std::string_view flag = calcPr.attribute("fullCalcOnLoad").value();
    return !(flag == "1" || flag == "true");
}

void ArchiveEditor::setRecalcFlag()
{
    pugi::xml_node root = documentRoot(workbook);
    pugi::xml_node calcPr = childElement(root, "calcPr");
    if (!calcPr) {
        // calcPr comes after definedNames and before these, in this order.
        static const char *const after[] = {"oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr",
                                            "smartTagTypes", "webPublishing", "fileRecoveryPr",
                                            "webPublishObjects", "extLst"};
        pugi::xml_node before;
        // calcPr is inserted before the first root child bearing one of these names, or appended
        // last when none is present.
        for (pugi::xml_node n = root.first_child(); n && !before; n = n.next_sibling())
            for (const char *name : after)
                if (isElement(n, name)) {
                    before = n;
                    break;
                }
        // The new element takes the root's prefix, like its siblings.
        const std::string tag = prefixOf(root) + "calcPr";
        calcPr = before ? root.insert_child_before(tag.c_str(), before) : root.append_child(tag.c_str());
    }
    pugi::xml_attribute flag = calcPr.attribute("fullCalcOnLoad");
    if (!flag)
        flag = calcPr.append_attribute("fullCalcOnLoad");
    // An existing fullCalcOnLoad with another value, such as "0", is overwritten.
    flag.set_value("1");
}

void ArchiveEditor::removeCalcChainReferences()
{
    pugi::xml_node rels = documentRoot(workbookRels);
    // Every calcChain relationship is removed, not only the first.
    for (pugi::xml_node rel = rels.first_child(); rel;) {
        const pugi::xml_node next = rel.next_sibling();
        if (isElement(rel, "Relationship") && endsWith(rel.attribute("Type").value(), "/calcChain"))
            rels.remove_child(rel);
        rel = next;
    }
    pugi::xml_node types = documentRoot(contentTypes);
    // Content-type overrides name parts from the root with a leading slash, so "xl/calcChain.xml"
    // is matched as "/xl/calcChain.xml".
    const std::string partName = "/" + calcChainPart;
    for (pugi::xml_node o = types.first_child(); o;) {
        const pugi::xml_node next = o.next_sibling();
        if (isElement(o, "Override") && partName == o.attribute("PartName").value())
            types.remove_child(o);
        o = next;
    }
}

// The worksheet's dimension and the touched rows' spans cover their cells.
void ArchiveEditor::refreshSheetBounds()
{
    // Zero means no cell seen yet, since rows and columns start at 1; the first parsed cell sets
    // each minimum.
    int minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
    for (pugi::xml_node row = sheetData.first_child(); row; row = row.next_sibling()) {
        if (!isElement(row, "row"))
            continue;
        int rowMin = 0, rowMax = 0;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            int r = 0, col = 0;
            if (!isElement(c, "c") || !parseCellName(QString::fromUtf8(c.attribute("r").value()), &r, &col))
                continue;
            rowMin = rowMin ? std::min(rowMin, col) : col;
            rowMax = std::max(rowMax, col);
            minRow = minRow ? std::min(minRow, r) : r;
            maxRow = std::max(maxRow, r);
        }
        // A row with no parsable cell affects neither the bounds nor its spans.
        if (!rowMin)
            continue;
        minCol = minCol ? std::min(minCol, rowMin) : rowMin;
        maxCol = std::max(maxCol, rowMax);
        pugi::xml_attribute spans = row.attribute("spans");
        // spans is rewritten only on touched rows that already carry it; other rows keep theirs as
        // they were. A touched row with cells in columns 2 to 5 gets "2:5".
        if (spans && touchedRows.count(row.attribute("r").as_int()))
            spans.set_value(QStringLiteral("%1:%2").arg(rowMin).arg(rowMax).toLatin1().constData());
    }
    pugi::xml_node dimension = childElement(documentRoot(sheet), "dimension");
    // With no dimension element, or no cells at all, the dimension is left alone.
    if (!dimension || !minRow)
        return;
    // Cells spanning A1 to D7 give "A1:D7"; a single cell B2 gives just "B2".
    QString ref = cellName(minRow, minCol);
    if (minRow != maxRow || minCol != maxCol)
        ref += u':' + cellName(maxRow, maxCol);
    pugi::xml_attribute attr = dimension.attribute("ref");
    if (!attr)
        attr = dimension.append_attribute("ref");
    attr.set_value(ref.toLatin1().constData());
}

// ---------------------------------------------------------------------------

QStringList ArchiveEditor::partsChangedBySave() const
{
    // The three tests here are the ones build() uses, so this list names exactly the parts build()
    // replaces or removes; the two must be changed together.
    QStringList parts;
    if (sheetChanged)
        parts << QString::fromStdString(sheetPart);
    if (recalcFlagAdded)
        parts << QString::fromStdString(workbookPart);
    if (dropsCalcChain())
        parts << QString::fromStdString(calcChainPart) << QString::fromStdString(workbookRelsPart)
              << QStringLiteral("[Content_Types].xml");
    return parts;
}

bool ArchiveEditor::setText(QStringView cell, const QString &text)
{
    int row = 0, column = 0;
    if (!parseCellName(cell, &row, &column))
        return fail(QStringLiteral("%1 is not a cell name").arg(cell));
    // Writability is checked before makeCell, so a refused cell leaves the sheet unchanged; a row
    // that does not exist yet cannot hold a blocking formula.
    const pugi::xml_node existingRow = findRow(row);
    if (existingRow && !checkWritable(findCell(existingRow, column), cell.toString()))
        return false;
    pugi::xml_node c = makeCell(row, column);
    clearValue(c);
    // Empty text leaves the cell with no value but keeps its style. Any other text is stored
    // inline as inlineStr, so the shared strings part is never read or written.
    if (!text.isEmpty()) {
        c.append_attribute("t").set_value("inlineStr");
        pugi::xml_node is = c.append_child((sheetPrefix + "is").c_str());
        pugi::xml_node t = is.append_child((sheetPrefix + "t").c_str());
        if (needsPreserve(text))
            t.append_attribute("xml:space").set_value("preserve");
        t.text().set(spreadsheetString(text).c_str());
    }
    // The sheet is marked changed even for empty text, since clearing a value is still a change.
    sheetChanged = true;
    touchedRows.insert(row);
    return true;
}

bool ArchiveEditor::setNumbers(QStringView firstCell, const double *data, std::size_t count)
{
    const std::span<const double> values(data, count);
    int row = 0, column = 0;
    if (!parseCellName(firstCell, &row, &column))
        return fail(QStringLiteral("%1 is not a cell name").arg(firstCell));
    // Columns are 1-based: from column 3, four values end at column 6, and that last column must
    // not pass kMaxColumn.
    if (column + qsizetype(values.size()) - 1 > kMaxColumn)
        return fail(QStringLiteral("%1 values from %2 go past the last column").arg(values.size()).arg(firstCell));
    const pugi::xml_node existingRow = findRow(row);
    // Every value and every target cell is checked before any is written, so a failure partway
    // leaves the sheet as it was.
    for (size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i]))
            return fail(QStringLiteral("the value for %1 is not a finite number")
                            .arg(cellName(row, column + int(i))));
        if (existingRow && !checkWritable(findCell(existingRow, column + int(i)), cellName(row, column + int(i))))
            return false;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        pugi::xml_node c = makeCell(row, column + int(i));
        clearValue(c);
        // No t attribute is set, so each cell reads as a number.
        c.append_child((sheetPrefix + "v").c_str()).text().set(numberText(values[i]).c_str());
    }
    // A count of zero succeeds without marking anything changed.
    if (!values.empty()) {
        sheetChanged = true;
        touchedRows.insert(row);
    }
    return true;
}

bool ArchiveEditor::build(QByteArray *result)
{
    // The new contents of the parts that change.
    std::vector<std::pair<std::string, std::string>> replaced;
    std::vector<std::string> removed;
    // Bounds are refreshed here, once, after all edits.
    if (sheetChanged) {
        refreshSheetBounds();
        replaced.emplace_back(sheetPart, serialise(sheet));
    }
    if (recalcFlagAdded)
        replaced.emplace_back(workbookPart, serialise(workbook));
    // References are removed before the relationships and content types are serialised, so their
    // new bytes no longer name the calc chain.
    if (dropsCalcChain()) {
        removeCalcChainReferences();
        removed.push_back(calcChainPart);
        replaced.emplace_back(workbookRelsPart, serialise(workbookRels));
        replaced.emplace_back("[Content_Types].xml", serialise(contentTypes));
    }

    QByteArray output;
    // With nothing to rewrite, the template's bytes are returned as they were read.
    if (replaced.empty() && removed.empty()) {
        output = bytes;
    } else {
        zip_error_t zerr;
        zip_error_init(&zerr);
        zip_source_t *source =
            zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &zerr);
        // Opened writable this time: zip_close will write the new archive into this source.
        zip_t *archive = source ? zip_open_from_source(source, 0, &zerr) : nullptr;
        if (!archive) {
            const QString text = zipErrorText(&zerr);
            zip_error_fini(&zerr);
            if (source)
                zip_source_free(source);
            return fail(QStringLiteral("the workbook cannot be rebuilt: %1").arg(text));
        }
        zip_error_fini(&zerr);
        zip_source_keep(source);  // it receives the new archive on close

        // Every failure after this point discards the archive and drops the extra reference taken
        // by zip_source_keep, releasing the source.
        const auto abandon = [&](const QString &what) {
            const QString text = QStringLiteral("%1: %2").arg(what, zipErrorText(zip_get_error(archive)));
            zip_discard(archive);
            zip_source_free(source);
            return fail(text);
        };
        // zip_source_buffer with flags 0 does not copy, so the strings in replaced must stay alive
        // until zip_close reads them; they do, as locals of this function.
        for (const auto &[name, data] : replaced) {
            const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
            zip_stat_t st;
            zip_stat_init(&st);
            // A part found at load must still be present in the reopened archive; the stat also
            // supplies its old modification time.
            if (index < 0 || zip_stat_index(archive, zip_uint64_t(index), 0, &st) != 0)
                return abandon(QStringLiteral("the part %1 is missing").arg(QString::fromStdString(name)));
            zip_source_t *part = zip_source_buffer(archive, data.data(), data.size(), 0);
            if (!part || zip_file_replace(archive, zip_uint64_t(index), part, 0) < 0) {
                if (part)
                    zip_source_free(part);
                return abandon(QStringLiteral("the part %1 cannot be replaced").arg(QString::fromStdString(name)));
            }
            if (st.valid & ZIP_STAT_MTIME)  // the same template and values give the same bytes
                zip_file_set_mtime(archive, zip_uint64_t(index), st.mtime, 0);
        }
        for (const auto &name : removed) {
            const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
            // A calc chain that is already absent is not an error.
            if (index >= 0 && zip_delete(archive, zip_uint64_t(index)) < 0)
                return abandon(QStringLiteral("the part %1 cannot be removed").arg(QString::fromStdString(name)));
        }
        // zip_close writes every replacement and deletion into the source in one step.
        if (zip_close(archive) < 0)
            return abandon(QStringLiteral("the workbook cannot be rebuilt"));

        // The source is opened, measured by seeking to its end, rewound and read whole into
        // output; a short read or any failed step makes ok false.
        bool ok = zip_source_open(source) == 0;
        if (ok) {
            ok = zip_source_seek(source, 0, SEEK_END) == 0;
            const zip_int64_t size = ok ? zip_source_tell(source) : -1;
            ok = ok && size >= 0 && zip_source_seek(source, 0, SEEK_SET) == 0;
            if (ok) {
                output.resize(qsizetype(size));
                ok = zip_source_read(source, output.data(), zip_uint64_t(size)) == size;
            }
            zip_source_close(source);
        }
        // Drops the reference kept above, freeing the source.
        zip_source_free(source);
        // On failure *result is left as it was.
        if (!ok)
            return fail(QStringLiteral("the rebuilt workbook cannot be read back"));
    }
    *result = output;
    return true;
}

} // namespace platform::workbook

// The module's one entry point (see WorkbookEditor.h).
extern "C" __attribute__((visibility("default"))) platform::workbook::Editor *
parvane_workbook_editor(int interfaceVersion)
{
    // Any other interface version gets nullptr; a matching one gets a new editor, allocated with
    // new, on every call.
    if (interfaceVersion != platform::workbook::kInterfaceVersion)
        return nullptr;
    return new platform::workbook::ArchiveEditor;
}
