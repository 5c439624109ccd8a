// make-kob-templates <folder>: writes the workbook templates of the KOB
// report export into <folder>: TMP2.xlsx (English) and TMP2-en.xlsx,
// TMP2-fr.xlsx, TMP2-polish.xlsx, one per language file.
//
// The first worksheet ("KOB") is laid out for the cells the export fills:
//   D3:D10, K3:K11  header values (captions to their left), C12 the notes
//                   (merged over C12:M13, wrapped);
//   C14:M14         tap table headings (M14 is replaced by the insulation
//                   heading of the report), C15:M24 the tap rows;
//   P4:EE23         excitation curves, per tap a current row (mA) and a
//                   voltage row (V), points 1 to 120 (numbered in P3:EE3);
// and a chart of the ten curves (current on X, voltage on Y, both
// logarithmic) drawn from those rows. Every cell the export writes carries a
// format here, which the export keeps.
//
// The output is the same for the same source: the document's creation date
// is fixed.

#include <xlsxwriter.h>

#include <cstdio>
#include <string>

namespace {

struct Captions {
    const char *title;
    const char *left[8];    // C3:C10, for D3:D10
    const char *notes;      // B12
    const char *right[9];   // I3:J11 (merged), for K3:K11
    const char *heading[11];  // C14:M14
    const char *point;      // O3
    const char *current;    // O4, O6, ... after the tap name
    const char *voltage;    // O5, O7, ...
    const char *chartTitle;
    const char *axisX;
    const char *axisY;
};

const Captions kEnglish = {
    "KOB Condensed Report",
    {"Filename:", "Company:", "Designator:", "CT Serial Number:", "Temperature:", "Ratio:", "Phase:", "Class:"},
    "Notes:",
    {"Date:", "Station:", "Manufacturer:", "Operator:", "Instrument S/N:", "Voltage Rating:", "Position:",
     "Knee Type:", "Temperature compensation:"},
    {"Tap", "IEEE30 (V)", "IEEE45 (V)", "ANSI/IEC 1050 (V)", "N.P. Ratio", "Measured Ratio", "% Error", "Phase",
     "Winding (ohm)", "Winding Compensed (ohm)", "Insulation"},
    "Point",
    "I (mA)",
    "V (V)",
    "Excitation curves",
    "Excitation Current (mA)",
    "Excitation Voltage (V)",
};

const Captions kFrench = {
    "Rapport condensé KOB",
    {"Nom du fichier :", "Société :", "Désignation :", "N° de série du TC :", "Température :",
     "Rapport de transformation :", "Phase :", "Classe :"},
    "Notes :",
    {"Date :", "Poste :", "Fabricant :", "Opérateur :", "N° de série de l'appareil :", "Tension assignée :",
     "Position :", "Méthode du point de coude :", "Compensation en température :"},
    {"Prise", "IEEE30 (V)", "IEEE45 (V)", "ANSI/CEI 1050 (V)", "Rapport nominal", "Rapport mesuré", "% Erreur",
     "Déphasage", "Enroulement (ohm)", "Enroulement compensé (ohm)", "Isolement"},
    "Point",
    "I (mA)",
    "V (V)",
    "Courbes d'excitation",
    "Courant d'excitation (mA)",
    "Tension d'excitation (V)",
};

const Captions kPolish = {
    "Raport skrócony KOB",
    {"Nazwa pliku:", "Firma:", "Oznaczenie:", "Nr seryjny przekładnika:", "Temperatura:", "Przekładnia:", "Faza:",
     "Klasa:"},
    "Uwagi:",
    {"Data:", "Stacja:", "Producent:", "Operator:", "Nr seryjny miernika:", "Napięcie znamionowe:", "Pozycja:",
     "Metoda punktu przegięcia:", "Kompensacja temperaturowa:"},
    {"Odczep", "IEEE30 (V)", "IEEE45 (V)", "ANSI/IEC 1050 (V)", "Stosunek N.P.", "Przekładnia zmierzona", "Błąd %",
     "Kąt fazowy", "Uzwojenie (ohm)", "Uzwojenie skompensowane (ohm)", "Izolacja"},
    "Punkt",
    "I (mA)",
    "U (V)",
    "Krzywe magnesowania",
    "Prąd magnesowania (mA)",
    "Napięcie magnesowania (V)",
};

const char *const kTaps[10] = {"X1-X2", "X1-X3", "X1-X4", "X1-X5", "X2-X3",
                               "X2-X4", "X2-X5", "X3-X4", "X3-X5", "X4-X5"};

constexpr const char *kSheet = "KOB";
constexpr int kPoints = 120;
constexpr lxw_col_t kFirstCurveColumn = 15;  // P
constexpr time_t kCreated = 1704067200;       // 2024-01-01 00:00:00 UTC

std::string curveRange(int row)  // one-based row, P to EE
{
    return "=" + std::string(kSheet) + "!$P$" + std::to_string(row) + ":$EE$" + std::to_string(row);
}

bool writeTemplate(const std::string &path, const Captions &text)
{
    lxw_workbook *workbook = workbook_new(path.c_str());
    if (!workbook)
        return false;
    lxw_doc_properties properties = {};
    properties.title = const_cast<char *>(text.title);
    properties.created = kCreated;
    workbook_set_properties(workbook, &properties);

    lxw_worksheet *sheet = workbook_add_worksheet(workbook, kSheet);

    lxw_format *title = workbook_add_format(workbook);
    format_set_bold(title);
    format_set_font_size(title, 16);

    lxw_format *caption = workbook_add_format(workbook);
    format_set_bold(caption);
    format_set_align(caption, LXW_ALIGN_RIGHT);

    lxw_format *value = workbook_add_format(workbook);
    format_set_align(value, LXW_ALIGN_LEFT);
    format_set_num_format(value, "@");

    lxw_format *notes = workbook_add_format(workbook);
    format_set_text_wrap(notes);
    format_set_align(notes, LXW_ALIGN_LEFT);
    format_set_align(notes, LXW_ALIGN_VERTICAL_TOP);
    format_set_num_format(notes, "@");
    format_set_border(notes, LXW_BORDER_THIN);

    lxw_format *heading = workbook_add_format(workbook);
    format_set_bold(heading);
    format_set_text_wrap(heading);
    format_set_align(heading, LXW_ALIGN_CENTER);
    format_set_align(heading, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(heading, LXW_BORDER_THIN);
    format_set_bg_color(heading, 0xDDEBF7);

    lxw_format *tapCell = workbook_add_format(workbook);
    format_set_align(tapCell, LXW_ALIGN_CENTER);
    format_set_border(tapCell, LXW_BORDER_THIN);
    format_set_num_format(tapCell, "@");

    lxw_format *curveCaption = workbook_add_format(workbook);
    format_set_bold(curveCaption);

    lxw_format *pointNumber = workbook_add_format(workbook);
    format_set_bold(pointNumber);
    format_set_num_format(pointNumber, "0");
    format_set_align(pointNumber, LXW_ALIGN_CENTER);

    lxw_format *current = workbook_add_format(workbook);  // mA
    format_set_num_format(current, "0.0###");
    lxw_format *voltage = workbook_add_format(workbook);  // V
    format_set_num_format(voltage, "0.00##");

    worksheet_set_column(sheet, 0, 0, 2, nullptr);    // A
    worksheet_set_column(sheet, 1, 1, 18, nullptr);   // B
    worksheet_set_column(sheet, 2, 10, 15, nullptr);  // C:K
    worksheet_set_column(sheet, 11, 11, 18, nullptr); // L
    worksheet_set_column(sheet, 12, 12, 15, nullptr); // M
    worksheet_set_column(sheet, 13, 13, 3, nullptr);  // N
    worksheet_set_column(sheet, 14, 14, 16, nullptr); // O
    worksheet_set_column(sheet, kFirstCurveColumn, kFirstCurveColumn + kPoints - 1, 9, nullptr);

    worksheet_write_string(sheet, 0, 2, text.title, title);

    // Header: rows 3 to 10 (left) and 3 to 11 (right), one-based.
    for (int i = 0; i < 8; ++i) {
        worksheet_merge_range(sheet, lxw_row_t(2 + i), 1, lxw_row_t(2 + i), 2, text.left[i], caption);
        worksheet_write_blank(sheet, lxw_row_t(2 + i), 3, value);
    }
    for (int i = 0; i < 9; ++i) {
        worksheet_merge_range(sheet, lxw_row_t(2 + i), 8, lxw_row_t(2 + i), 9, text.right[i], caption);
        worksheet_write_blank(sheet, lxw_row_t(2 + i), 10, value);
    }
    worksheet_write_string(sheet, 11, 1, text.notes, caption);
    worksheet_merge_range(sheet, 11, 2, 12, 12, "", notes);

    // Tap table: headings in row 14, rows 15 to 24.
    worksheet_set_row(sheet, 13, 45, nullptr);
    for (int c = 0; c < 11; ++c)
        worksheet_write_string(sheet, 13, lxw_col_t(2 + c), text.heading[c], heading);
    for (int r = 14; r < 24; ++r)
        for (int c = 2; c <= 12; ++c)
            worksheet_write_blank(sheet, lxw_row_t(r), lxw_col_t(c), tapCell);

    // Curves: point numbers in row 3, then a current and a voltage row per tap.
    worksheet_write_string(sheet, 2, 14, text.point, curveCaption);
    for (int p = 0; p < kPoints; ++p)
        worksheet_write_number(sheet, 2, lxw_col_t(kFirstCurveColumn + p), p + 1, pointNumber);
    for (int t = 0; t < 10; ++t) {
        const lxw_row_t currentRow = lxw_row_t(3 + 2 * t);
        worksheet_write_string(sheet, currentRow, 14, (std::string(kTaps[t]) + " " + text.current).c_str(),
                               curveCaption);
        worksheet_write_string(sheet, currentRow + 1, 14, (std::string(kTaps[t]) + " " + text.voltage).c_str(),
                               curveCaption);
        for (int p = 0; p < kPoints; ++p) {
            worksheet_write_blank(sheet, currentRow, lxw_col_t(kFirstCurveColumn + p), current);
            worksheet_write_blank(sheet, currentRow + 1, lxw_col_t(kFirstCurveColumn + p), voltage);
        }
    }

    // The curves' chart. A tap without points holds 0.0001 everywhere: the
    // axes start above that, so such a tap draws nothing.
    lxw_chart *chart = workbook_add_chart(workbook, LXW_CHART_SCATTER_STRAIGHT_WITH_MARKERS);
    for (int t = 0; t < 10; ++t) {
        lxw_chart_series *series =
            chart_add_series(chart, curveRange(4 + 2 * t).c_str(), curveRange(5 + 2 * t).c_str());
        chart_series_set_name(series, kTaps[t]);
        chart_series_set_marker_size(series, 3);
    }
    chart_title_set_name(chart, text.chartTitle);
    chart_axis_set_name(chart->x_axis, text.axisX);
    chart_axis_set_name(chart->y_axis, text.axisY);
    chart_axis_set_log_base(chart->x_axis, 10);
    chart_axis_set_log_base(chart->y_axis, 10);
    chart_axis_set_min(chart->x_axis, 0.01);
    chart_axis_set_min(chart->y_axis, 0.1);
    chart_axis_major_gridlines_set_visible(chart->x_axis, LXW_TRUE);
    chart_axis_major_gridlines_set_visible(chart->y_axis, LXW_TRUE);
    chart_legend_set_position(chart, LXW_CHART_LEGEND_RIGHT);
    lxw_chart_options placement = {};
    placement.x_scale = 2.45;
    placement.y_scale = 1.8;
    worksheet_insert_chart_opt(sheet, 25, 2, chart, &placement);  // C26

    // Printing: the report part (A1:M53) on one landscape page.
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, 9);  // A4
    worksheet_print_area(sheet, 0, 0, 52, 12);
    worksheet_fit_to_pages(sheet, 1, 1);

    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), lxw_strerror(result));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const struct {
        const char *name;
        const Captions *captions;
    } files[] = {
        {"TMP2.xlsx", &kEnglish},
        {"TMP2-en.xlsx", &kEnglish},
        {"TMP2-fr.xlsx", &kFrench},
        {"TMP2-polish.xlsx", &kPolish},
    };
    for (const auto &file : files)
        if (!writeTemplate(folder + file.name, *file.captions))
            return 1;
    return 0;
}
