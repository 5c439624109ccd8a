/*
 * Builds a small workbook package in memory (content types, relationships, a workbook with two
 * sheets, styles, shared strings and a calculation chain), zips it with testenv::WriteZip and
 * drives XlsxTemplate through it. The tests call open, then the setters, then partsChangedBySave
 * and save. They read the output back with ReadZipEntries and pugixml and check the exact XML and
 * bytes. When open fails, every later setter and save must refuse. Cell-name parsing is tested on
 * its own, and randomly damaged copies of a real template are tested last.
 */
#include "TestEnvironment.h"
#include "ZipEntries.h"
#include "platform/WorkbookModule.h"
#include "platform/workbook/CellNames.h"
#include "platform/XlsxTemplate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <limits>
#include <random>
#include <string>
#include <vector>

using platform::XlsxTemplate;

namespace {

// Lists the calculation chain too; after a formula is overwritten its override must disappear
// while the others stay.
const char *kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
    R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)"
    R"(</Types>)";

// The package's single relationship, which points to the workbook.
const char *kPackageRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

// The second sheet comes first in the archive's relationships but second in
// the workbook's order: the first sheet is the workbook's, not the archive's.
const char *kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>)"
    R"(</Relationships>)";

// calcPr is spliced in between the sheets and extLst, so tests can give a template an existing
// calcPr, one that already asks for full recalculation, or none. The first listed sheet, Report,
// uses rId2, whose target is the absolute /xl/worksheets/sheet1.xml, while rId1's target is
// relative.
std::string workbookXml(const std::string &calcPr)
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
           R"(<bookViews><workbookView/></bookViews>)"
           R"(<sheets><sheet name="Report" sheetId="2" r:id="rId2"/><sheet name="Other" sheetId="1" r:id="rId1"/></sheets>)"
        + calcPr + R"(<extLst/></workbook>)";
}

// Rows 2 and 5 exist; A2 is a shared string with a style, C2 a formula with
// its cached value, F5 a number with a style, G5 has no reference (it
// follows F5).
const char *kSheet1 =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<dimension ref="A2:G5"/>)"
    R"(<sheetData>)"
    R"(<row r="2" spans="1:3"><c r="A2" s="3" t="s"><v>0</v></c><c r="C2" s="4"><f>1+1</f><v>2</v></c></row>)"
    R"(<row r="5" spans="6:7" ht="20" customHeight="1"><c r="F5" s="5"><v>7.5</v></c><c s="2"><v>8</v></c></row>)"
    R"(</sheetData>)"
    R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
    R"(</worksheet>)";

// The other sheet; it must come out byte for byte unchanged.
const char *kSheet2 =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<sheetData><row r="1"><c r="A1"><v>42</v></c></row></sheetData></worksheet>)";

const char *kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="0.000"/></numFmts>)"
    R"(</styleSheet>)";

// Shared string 0 is what A2 shows until it is replaced. The part itself must stay unchanged.
const char *kSharedStrings =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="1" uniqueCount="1">)"
    R"(<si><t>Caption</t></si></sst>)";

// Refers only to C2, whose formula the first test overwrites, so the whole chain is then dropped.
const char *kCalcChain =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="C2" i="2"/></calcChain>)";

using Entries = std::vector<std::pair<std::string, std::string>>;

// Entry order matters: the damage test edits entries by index, where [3] is the workbook's
// relationships and [5] is the first sheet.
Entries templateEntries(const std::string &calcPr = R"(<calcPr calcId="191029"/>)",
                        const std::string &sheet1 = kSheet1)
{
    return {{"[Content_Types].xml", kContentTypes},   {"_rels/.rels", kPackageRels},
            {"xl/workbook.xml", workbookXml(calcPr)}, {"xl/_rels/workbook.xml.rels", kWorkbookRels},
            {"xl/worksheets/sheet2.xml", kSheet2},    {"xl/worksheets/sheet1.xml", sheet1},
            {"xl/styles.xml", kStyles},               {"xl/sharedStrings.xml", kSharedStrings},
            {"xl/calcChain.xml", kCalcChain},         {"docProps/app.xml", "<Properties/>"}};
}

class XlsxTemplateTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    // Uses EXPECT, so the path is returned even when the zip could not be written; open then fails
    // on it.
    QString writeTemplate(const Entries &entries, const QString &name = QStringLiteral("template.xlsx"))
    {
        EXPECT_TRUE(testenv::WriteZip(path(name), entries));
        return path(name);
    }
    static pugi::xml_node sheetData(pugi::xml_document &doc, const std::string &xml)
    {
        // parse_ws_pcdata keeps text nodes made only of whitespace, so cell text of spaces alone
        // would not vanish when read back.
        EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata));
        return doc.child("worksheet").child("sheetData");
    }
    QTemporaryDir m_dir;
};

// Cell references of the rows and cells in document order, as "A2 C2 | F5 G5".
std::string layout(const pugi::xml_node &sheetData)
{
    // For example, two rows give "2: A2 C2 | 5: F5 G5". A cell without an r attribute contributes
    // a bare space.
    std::string out;
    for (pugi::xml_node row : sheetData.children("row")) {
        if (!out.empty())
            out += " | ";
        out += row.attribute("r").value();
        out += ":";
        for (pugi::xml_node c : row.children("c"))
            out += std::string(" ") + c.attribute("r").value();
    }
    return out;
}

pugi::xml_node cell(const pugi::xml_node &sheetData, const char *ref)
{
    // Searches the whole subtree in document order. A missing cell gives an empty node, whose
    // child values read as "".
    return sheetData.find_node([ref](pugi::xml_node n) {
        return std::string_view(n.name()) == "c" && std::string_view(n.attribute("r").value()) == ref;
    });
}

} // namespace

TEST_F(XlsxTemplateTest, FillsFirstSheetInOrderKeepsStylesAndEveryOtherPart)
{
    const QString tpl = writeTemplate(templateEntries());
    const auto before = testenv::ReadZipEntries(tpl);
    ASSERT_FALSE(before.empty());

    XlsxTemplate book;
    ASSERT_TRUE(book.open(tpl)) << book.errorString().toStdString();
    // The workbook's first sheet is sheet1.xml, even though the archive's relationships list
    // sheet2.xml first.
    EXPECT_EQ(book.firstSheetPart(), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(book.setText(u"A2", "Company"));       // shared string replaced, style kept
    EXPECT_TRUE(book.setNumber(u"C2", 3.25));          // formula replaced by a value
    EXPECT_TRUE(book.setText(u"B3", "new row between"));
    EXPECT_TRUE(book.setNumber(u"a1", -0.0001));       // new first row, lower-case name
    EXPECT_TRUE(book.setNumber(u"D5", 1e-7));          // before F5 in an existing row
    EXPECT_TRUE(book.setText(u"H5", "after the unreferenced cell"));
    EXPECT_TRUE(book.setText(u"G5", QString()));       // value removed, style kept
    const double series[] = {1.5, 2, 1234567.125};
    EXPECT_TRUE(book.setNumbers(u"Y9", series));       // new last row, Y9 to AA9
    // The sheet changes, and so does the workbook, because calcPr gains fullCalcOnLoad. C2's
    // formula is overwritten, so the calculation chain goes, along with its mentions in the
    // workbook relationships and the content types.
    EXPECT_EQ(book.partsChangedBySave(),
              QStringList({"xl/worksheets/sheet1.xml", "xl/workbook.xml", "xl/calcChain.xml",
                           "xl/_rels/workbook.xml.rels", "[Content_Types].xml"}));

    const QString out = path("out.xlsx");
    ASSERT_TRUE(book.save(out)) << book.errorString().toStdString();
    // Saving writes only the new file; the template's entries stay exactly as they were read
    // before.
    EXPECT_EQ(testenv::ReadZipEntries(tpl), before);

    auto after = testenv::ReadZipEntries(out);
    ASSERT_FALSE(after.empty());
    // Untouched parts are identical; the calculation chain is gone with its references.
    for (const char *name : {"_rels/.rels", "xl/worksheets/sheet2.xml", "xl/styles.xml", "xl/sharedStrings.xml",
                             "docProps/app.xml"})
        EXPECT_EQ(after[name], before.at(name)) << name;
    // The chain's part, relationship and override are all gone, while the other overrides such as
    // styles remain.
    EXPECT_EQ(after.count("xl/calcChain.xml"), 0u);
    EXPECT_EQ(after["xl/_rels/workbook.xml.rels"].find("calcChain"), std::string::npos);
    EXPECT_EQ(after["[Content_Types].xml"].find("calcChain"), std::string::npos);
    EXPECT_NE(after["[Content_Types].xml"].find("/xl/styles.xml"), std::string::npos);

    pugi::xml_document wb;
    ASSERT_TRUE(wb.load_string(after["xl/workbook.xml"].c_str()));
    // The existing calcPr keeps its calcId and only gains fullCalcOnLoad="1".
    EXPECT_STREQ(wb.child("workbook").child("calcPr").attribute("fullCalcOnLoad").value(), "1");
    EXPECT_STREQ(wb.child("workbook").child("calcPr").attribute("calcId").value(), "191029");

    pugi::xml_document doc;
    const pugi::xml_node data = sheetData(doc, after["xl/worksheets/sheet1.xml"]);
    // Rows and cells are in ascending order: new rows 1, 3 and 9 sit around the existing rows 2
    // and 5, D5 comes before F5, and G5 now has a reference.
    EXPECT_EQ(layout(data), "1: A1 | 2: A2 C2 | 3: B3 | 5: D5 F5 G5 H5 | 9: Y9 Z9 AA9");
    // The dimension grows from A2:G5 to cover every written cell, A1 to AA9.
    EXPECT_STREQ(doc.child("worksheet").child("dimension").attribute("ref").value(), "A1:AA9");

    const pugi::xml_node a2 = cell(data, "A2");
    EXPECT_STREQ(a2.attribute("s").value(), "3");
    // Text is written as an inline string, so the shared strings part needs no change.
    EXPECT_STREQ(a2.attribute("t").value(), "inlineStr");
    EXPECT_STREQ(a2.child("is").child("t").text().get(), "Company");
    EXPECT_FALSE(a2.child("v"));
    const pugi::xml_node c2 = cell(data, "C2");
    EXPECT_STREQ(c2.attribute("s").value(), "4");
    EXPECT_FALSE(c2.child("f"));
    EXPECT_STREQ(c2.child_value("v"), "3.25");
    EXPECT_STREQ(cell(data, "A1").child_value("v"), "-1e-04");  // shortest text that reads back exactly
    EXPECT_STREQ(cell(data, "D5").child_value("v"), "1e-07");
    EXPECT_STREQ(cell(data, "F5").child_value("v"), "7.5");
    EXPECT_STREQ(cell(data, "F5").attribute("s").value(), "5");
    const pugi::xml_node g5 = cell(data, "G5");
    EXPECT_STREQ(g5.attribute("s").value(), "2");
    // Emptying G5 removes its value and type but keeps the cell with its style.
    EXPECT_FALSE(g5.first_child());
    EXPECT_FALSE(g5.attribute("t"));
    EXPECT_STREQ(cell(data, "AA9").child_value("v"), "1234567.125");
    const pugi::xml_node row5 = data.find_child_by_attribute("row", "r", "5");
    // Row 5 spans columns D (4) to H (8) now, instead of 6:7. Its height stays, and row 2's spans
    // are untouched.
    EXPECT_STREQ(row5.attribute("spans").value(), "4:8");
    EXPECT_STREQ(row5.attribute("ht").value(), "20");
    EXPECT_STREQ(data.find_child_by_attribute("row", "r", "2").attribute("spans").value(), "1:3");
}

TEST_F(XlsxTemplateTest, TextsAreStoredSoThatTheyReadBackAsWritten)
{
    struct Case {
        QString text;
        const char *stored;  // UTF-8 text of <t>
        bool preserve;
    };
    const Case cases[] = {
        {"<a & b>", "<a & b>", false},
        {" padded ", " padded ", true},
        {"line1\nline2", "line1\nline2", false},
        {"cr\r\nlf\rend", "cr\nlf\nend", false},                 // line breaks as spreadsheets keep them
        {QString::fromUtf8("bell\x07"), "bell_x0007_", false}, // not allowed in XML
        {"_x0041_", "_x005F_x0041_", false},                   // literal escape-like text kept
        {QString::fromUtf8("Zażółć µ 25 °C"), "Zażółć µ 25 °C", false},
        {QString::fromUtf8("\xF0\x9F\x94\x8C"), "\xF0\x9F\x94\x8C", false},  // pair kept
        {QString(QChar(0xD800)), "_xD800_", false},                          // lone surrogate
    };
    XlsxTemplate book;
    ASSERT_TRUE(book.open(writeTemplate(templateEntries())));
    // Each case gets its own row in column B, starting at row 10.
    int row = 10;
    for (const Case &c : cases)
        ASSERT_TRUE(book.setText(QStringLiteral("B%1").arg(row++), c.text));
    ASSERT_TRUE(book.save(path("texts.xlsx")));

    auto after = testenv::ReadZipEntries(path("texts.xlsx"));
    pugi::xml_document doc;
    const pugi::xml_node data = sheetData(doc, after["xl/worksheets/sheet1.xml"]);
    row = 10;
    for (const Case &c : cases) {
        const std::string ref = "B" + std::to_string(row++);
        const pugi::xml_node t = cell(data, ref.c_str()).child("is").child("t");
        EXPECT_STREQ(t.text().get(), c.stored) << ref;
        // xml:space is set only where leading or trailing spaces would otherwise be lost.
        EXPECT_EQ(bool(t.attribute("xml:space")), c.preserve) << ref;
    }
}

TEST_F(XlsxTemplateTest, RecalculationFlagAndCalcChainOnlyWhenNeeded)
{
    // The template already asks for recalculation and no formula is overwritten:
    // only the worksheet changes.
    XlsxTemplate book;
    // The template already has fullCalcOnLoad, and B2 held no formula, so neither the workbook nor
    // the chain needs to change.
    ASSERT_TRUE(book.open(writeTemplate(templateEntries(R"(<calcPr calcId="1" fullCalcOnLoad="1"/>)"))));
    ASSERT_TRUE(book.setNumber(u"B2", 1));
    EXPECT_EQ(book.partsChangedBySave(), QStringList({"xl/worksheets/sheet1.xml"}));
    ASSERT_TRUE(book.save(path("a.xlsx")));
    auto before = testenv::ReadZipEntries(path("template.xlsx"));
    auto after = testenv::ReadZipEntries(path("a.xlsx"));
    // Every entry except the filled sheet must match the template byte for byte.
    for (const auto &[name, data] : before) {
        if (name != "xl/worksheets/sheet1.xml") {
            EXPECT_EQ(after[name], data) << name;
        }
    }

    // A workbook without calcPr gets one in its place (before extLst).
    XlsxTemplate other;
    // Here the calculation chain survives (count 1), because C2's formula is not overwritten.
    ASSERT_TRUE(other.open(writeTemplate(templateEntries(""), "nocalc.xlsx")));
    ASSERT_TRUE(other.setText(u"B2", "x"));
    EXPECT_EQ(other.partsChangedBySave(), QStringList({"xl/worksheets/sheet1.xml", "xl/workbook.xml"}));
    ASSERT_TRUE(other.save(path("b.xlsx")));
    after = testenv::ReadZipEntries(path("b.xlsx"));
    EXPECT_NE(after["xl/workbook.xml"].find(R"(</sheets><calcPr fullCalcOnLoad="1"/><extLst/>)"), std::string::npos)
        << after["xl/workbook.xml"];
    EXPECT_EQ(after.count("xl/calcChain.xml"), 1u);

    // Saving twice from the same filled template gives the same bytes.
    ASSERT_TRUE(other.save(path("c.xlsx")));
    QFile b(path("b.xlsx")), c(path("c.xlsx"));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), c.readAll());
}

TEST_F(XlsxTemplateTest, FailedSaveKeepsTheOldFile)
{
    XlsxTemplate book;
    ASSERT_TRUE(book.open(writeTemplate(templateEntries())));
    ASSERT_TRUE(book.setText(u"B2", "new"));

    // The temporary file's name is longer than the file system allows while
    // the target's is not: the save fails before the target is touched.
    const QString target = path(QString(250, u'k'));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    // Saving fails, keeps the old file's contents, and leaves no temporary file behind: only two
    // files remain.
    EXPECT_FALSE(book.save(target));
    EXPECT_FALSE(book.errorString().isEmpty());
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old contents");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 2);  // template and old file only

    // A target in a folder that does not exist is refused, and so is a folder as the target.
    EXPECT_FALSE(book.save(path("no/such/folder/out.xlsx")));
    EXPECT_FALSE(book.save(m_dir.path()));  // a folder
}

TEST_F(XlsxTemplateTest, DamagedOrForeignTemplatesAreRefused)
{
    // No worksheet relationship means the first sheet cannot be found.
    Entries noSheet = templateEntries();
    noSheet[3].second = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"/>)";
    Entries badXml = templateEntries();
    // The row element is never closed, so the sheet is not well-formed XML.
    badXml[5].second = "<worksheet><sheetData><row r=\"1\"></sheetData>";
    // A sheet without sheetData has nowhere to put cells.
    Entries noSheetData = templateEntries("", "<worksheet/>");

    const Entries *broken[] = {&noSheet, &badXml, &noSheetData};
    int n = 0;
    for (const Entries *entries : broken) {
        XlsxTemplate book;
        // A distinct file name for each case keeps the cases apart.
        EXPECT_FALSE(book.open(writeTemplate(*entries, QStringLiteral("broken%1.xlsx").arg(n++))));
        EXPECT_FALSE(book.errorString().isEmpty());
        EXPECT_FALSE(book.setText(u"A1", "x"));
        EXPECT_FALSE(book.save(path("never.xlsx")));
    }

    // Not a zip, an empty file, a truncated archive, a missing file.
    const QString good = writeTemplate(templateEntries());
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();
    // Half an archive, and one cut short at its end, where zip keeps its central directory.
    const QByteArray contents[] = {"plain text, not a workbook", QByteArray(), bytes.left(bytes.size() / 2),
                                   bytes.left(bytes.size() - 30)};
    for (const QByteArray &content : contents) {
        QFile f(path("damaged.xlsx"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        XlsxTemplate book;
        EXPECT_FALSE(book.open(path("damaged.xlsx")));
    }
    XlsxTemplate missing;
    EXPECT_FALSE(missing.open(path("missing.xlsx")));
    // None of the failed saves above created the output file.
    EXPECT_FALSE(QFile::exists(path("never.xlsx")));
}

// The archive work is a module loaded on the first open(): when it cannot
// be loaded, open() names it and says why, and nothing can be filled.
TEST_F(XlsxTemplateTest, AWorkbookModuleThatCannotBeLoadedIsNamedWithTheReason)
{
    const QString tpl = writeTemplate(templateEntries());
    const QString module = path("parvane_workbook.so");
    {
        // While this object lives, open looks for the module at the given path, where no file
        // exists. After the block the module is found beside the executable again.
        const platform::ScopedWorkbookModuleFile missing(module);
        XlsxTemplate book;
        EXPECT_FALSE(book.open(tpl));
        EXPECT_FALSE(book.isOpen());
        EXPECT_TRUE(book.errorString().contains(module)) << book.errorString().toStdString();
        // The system's reason, in the user's language.
        const QString reason = QString::fromLocal8Bit(std::strerror(ENOENT));
        // The reason is compared as the local text of ENOENT, so the check holds in any language.
        EXPECT_TRUE(book.errorString().contains(reason)) << book.errorString().toStdString();
        EXPECT_FALSE(book.setText(u"A1", "x"));
        EXPECT_FALSE(book.save(path("never.xlsx")));
        EXPECT_FALSE(QFile::exists(path("never.xlsx")));
    }
    XlsxTemplate book;  // the module beside the executable again
    EXPECT_TRUE(book.open(tpl)) << book.errorString().toStdString();
}

TEST_F(XlsxTemplateTest, CellsOfASharedFormulaAndBadValuesAreRefusedUnchanged)
{
    // A1 leads a shared formula covering A1:A2, and A2 follows it.
    const std::string sheet =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A2" si="0">B1*2</f><v>0</v></c></row>)"
        R"(<row r="2"><c r="A2"><f t="shared" si="0"/><v>0</v></c></row>)"
        R"(</sheetData></worksheet>)";
    XlsxTemplate book;
    ASSERT_TRUE(book.open(writeTemplate(templateEntries("", sheet))));
    EXPECT_FALSE(book.setText(u"A1", "x"));
    const double values[] = {1, 2};
    // A span of one value writes only Z1.
    EXPECT_TRUE(book.setNumbers(u"Z1", std::span<const double>(values, 1)));
    EXPECT_FALSE(book.setNumbers(u"A1", values));  // A1 leads the shared formula: nothing written
    // Values that are not numbers and infinities are refused, so B1 is never created.
    EXPECT_FALSE(book.setNumber(u"B1", std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(book.setNumber(u"B1", std::numeric_limits<double>::infinity()));
    // XFD is the last column, so a second value would land past it; the whole call is refused.
    EXPECT_FALSE(book.setNumbers(u"XFD1", values));  // past the last column
    EXPECT_FALSE(book.setText(u"1A", "x"));
    EXPECT_TRUE(book.setNumber(u"A2", 5));  // a follower cell may be replaced
    ASSERT_TRUE(book.save(path("shared.xlsx")));
    auto after = testenv::ReadZipEntries(path("shared.xlsx"));
    pugi::xml_document doc;
    const pugi::xml_node data = sheetData(doc, after["xl/worksheets/sheet1.xml"]);
    EXPECT_STREQ(cell(data, "A1").child("f").text().get(), "B1*2");
    // B1 was never written, so the lookup finds no cell and reads as empty.
    EXPECT_STREQ(cell(data, "B1").child_value("v"), "");
    EXPECT_STREQ(cell(data, "Z1").child_value("v"), "1");
    EXPECT_STREQ(cell(data, "A2").child_value("v"), "5");
}

TEST(XlsxCellNames, ParseAndFormat)
{
    struct Case {
        const char *name;
        int row, column;  // 0: refused
    };
    // Columns count in base 26 with A as 1. EE is 5×26+5=135, and XFD is 24×676+6×26+4=16384, the
    // last allowed column. Leading zeros, row 0, rows past 1048576, four letters and ranges are
    // refused.
    const Case cases[] = {
        {"A1", 1, 1},       {"B3", 3, 2},     {"Z10", 10, 26},   {"AA1", 1, 27},      {"EE23", 23, 135},
        {"IV4", 4, 256},    {"XFD1048576", 1048576, 16384},      {"p4", 4, 16},
        {"XFE1", 0, 0},     {"A0", 0, 0},     {"A01", 0, 0},     {"A1048577", 0, 0},  {"1A", 0, 0},
        {"", 0, 0},         {"A", 0, 0},      {"AAAA1", 0, 0},   {"A1:B2", 0, 0},     {"A-1", 0, 0},
    };
    for (const Case &c : cases) {
        int row = 0, column = 0;
        const bool ok = platform::workbook::parseCellName(QString::fromLatin1(c.name), &row, &column);
        EXPECT_EQ(ok, c.row != 0) << c.name;
        if (ok && c.row) {
            EXPECT_EQ(row, c.row) << c.name;
            EXPECT_EQ(column, c.column) << c.name;
            // Formatting gives the name back in upper case, so "p4" returns as "P4".
            EXPECT_EQ(platform::workbook::cellName(row, column), QString::fromLatin1(c.name).toUpper());
        }
    }
}

// Damaged copies of a real template: refused, or filled and saved into a
// workbook whose every entry reads back whole. Never a crash.
TEST(XlsxTemplateDamage, DamagedTemplatesAreRefusedOrGiveWholeWorkbooks)
{
    // The template file is expected beside the test executable.
    QFile source(QDir(testenv::binFolder()).filePath("TMP2.xlsx"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << "built beside the executable";
    const QByteArray good = source.readAll();
    QTemporaryDir dir;
    const QString damaged = QDir(dir.path()).filePath("damaged.xlsx");
    const QString out = QDir(dir.path()).filePath("out.xlsx");
    // A fixed seed makes every run damage the same bytes, so a failing round can be repeated.
    std::mt19937 random(20240101);
    int opened = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = good;
        // Between one and six random bytes are overwritten, and every tenth round the copy is also
        // cut at a random length.
        const int changes = 1 + int(random() % 6);
        for (int k = 0; k < changes; ++k)
            bytes[qsizetype(random() % quint32(bytes.size()))] = char(random());
        if (round % 10 == 0)
            bytes.truncate(qsizetype(random() % quint32(bytes.size())));
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // Removed first, so a workbook left from an earlier round is never mistaken for this
        // round's output.
        QFile::remove(out);

        XlsxTemplate book;
        if (!book.open(damaged)) {
            EXPECT_FALSE(book.errorString().isEmpty());
            continue;
        }
        ++opened;
        const double values[] = {1, 2, 3};
        // The chain stops at the first refusal; only a save that succeeds has its output checked.
        if (book.setText(u"D3", "value") && book.setNumbers(u"P4", values) && book.save(out)) {
            EXPECT_FALSE(testenv::ReadZipEntries(out).empty()) << "round " << round;
        }
    }
    // At least one of the 300 damaged copies must have been refused.
    EXPECT_LT(opened, 300);
}
