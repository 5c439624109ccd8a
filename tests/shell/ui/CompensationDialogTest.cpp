/*
 * Checks the compensated-resistance dialog, a single shared window, against two report windows
 * built in the test, one registered for KOB and one for ZEV. SetUp pins English text and locale,
 * registers both reports and swaps the modal runner for one that only records the window and its
 * owner, so opening returns at once. The tests drive the formula (measured × (Tk + Ts) / (Tk +
 * Tm)), the Fill helpers, the OK and Cancel buttons, focus on opening and translation. TearDown
 * unloads the dialog and unregisters everything, so each test starts with a newly made dialog and
 * no pointer to a destroyed report.
 */
#include "QStringPrint.h"
#include "LocaleGuard.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/ModalWindows.h"
#include "shell/LanguageFiles.h"
#include "shell/ShellState.h"
#include "shell/ui/CompensationDialog.h"
#include "shell/ui/frmCompensedResistanceSetting.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>


namespace {

// A report window reduced to what the dialog uses: the compensated column
// is the list of measured values run through the dialog's formula.
class FakeReport : public CompensationReport {
public:
    // The combo starts with no selection (index -1), so Tk comes from a material only once a test
    // picks one.
    explicit FakeReport(QString device) : m_device(std::move(device))
    {
        combo = new QComboBox(&window);
        combo->addItems({"Aluminium (TK=225)", "Copper (TK=234.5)"});
        combo->setCurrentIndex(-1);
        temperature = new QLineEdit(QStringLiteral("25C"), &window);
        compensedTemp = new QLabel(&window);
        // QComboBox::activated fires only on a user's choice, not on setCurrentIndex, so picks
        // counts user picks alone and must stay 0 when the dialog sets the combo.
        QObject::connect(combo, &QComboBox::activated, [this] { ++picks; });
    }
    QWidget *reportWindow() override { return &window; }
    QComboBox *compensationCombo() override { return combo; }
    QLineEdit *temperatureBox() override { return temperature; }
    QLabel *compensedTempLabel() override { return compensedTemp; }
    // Rebuilds the compensated column from values by calling the dialog's formula once per value,
    // in order; a value that gives no number yields an empty entry.
    void refreshCompensatedColumn() override
    {
        ++refreshes;
        compensated.clear();
        for (const QString &v : values) {
            // The formula rewrites its argument down to the bare number, so a copy keeps values
            // intact for the next refresh.
            QString copy = v;
            compensated << platform::SingleWindow<frmCompensedResistanceSetting>::get().CalculatedCompensendResistanceRS(copy, m_device);
        }
    }

    // Owns the combo, boxes and label as Qt children, so they are deleted with it and the raw
    // pointers below need no cleanup.
    QWidget window;
    QComboBox *combo;
    QLineEdit *temperature;
    QLabel *compensedTemp;
    QStringList values;
    QStringList compensated;
    int refreshes = 0;
    int picks = 0;

private:
    // Passed as the device argument to the formula, which picks whose temperature box and label
    // get rewritten.
    QString m_device;
};

class CompensationDialogTest : public ::testing::Test {
protected:
    // The shown results follow the user's locale: pin it, so the expected
    // texts hold whatever locale the suite runs under.
    LocaleGuard english_ = LocaleGuard::english();
    // The program folder is set before SetLanguage, which reads the language files from it.
    void SetUp() override
    {
        platform::setProgramFolder(testenv::binFolder());
        SetLanguage(QStringLiteral("ENGLISH"));
        SetCompensationReport(CompensationDevice::KOB, &kob);
        SetCompensationReport(CompensationDevice::ZEV, &zev);
        // Recording instead of running a modal loop lets OpenCompensationDialog return, so its
        // window and owner can be checked afterwards.
        SetModalRunner([this](QWidget *window, QWidget *owner) { modal.append(qMakePair(window, owner)); });
    }
    // The reports are unregistered here because the fixture members are destroyed after TearDown;
    // unloading first makes the next dialog() build a fresh window.
    void TearDown() override
    {
        platform::SingleWindow<frmCompensedResistanceSetting>::unload();
        SetCompensationReport(CompensationDevice::KOB, nullptr);
        SetCompensationReport(CompensationDevice::ZEV, nullptr);
        SetModalRunner(nullptr);
        platform::setProgramFolder(QString());
    }
    // get() makes the window again after an unload, which the closing test relies on to see empty
    // boxes.
    static frmCompensedResistanceSetting &dialog() { return platform::SingleWindow<frmCompensedResistanceSetting>::get(); }
    static void setBoxes(const QString &ts, const QString &tk, const QString &tm)
    {
        dialog().txtTS->setText(ts);
        dialog().txtTK->setText(tk);
        dialog().txtTM->setText(tm);
    }

    // Records every message and question; tests read it to prove a prompt was or was not shown.
    platform::ScriptedPrompts prompts;
    FakeReport kob{QStringLiteral("KOB")};
    FakeReport zev{QStringLiteral("ZEV")};
    QList<QPair<QWidget *, QWidget *>> modal;
};

} // namespace

TEST_F(CompensationDialogTest, FormulaGivesTheCompensatedTextAndRewritesTheReportTemperatures)
{
    // valueAfter is what the caller's string holds afterwards: only the parsed number when one was
    // read, the input unchanged otherwise.
    struct Case {
        const char *device, *value, *ts, *tk, *tm;
        const char *result;      // English locale
        const char *valueAfter;  // the caller's value after the call
        const char *boxesAfter;  // Ts|Tk|Tm
        const char *reportTemperature, *reportCompensedTemp;
    } cases[] = {
        {"ZEV", "12.345 mOhm", "75", "234.5", "25C", "14.724 mOhm", "12.345", "75|234.5|25", "25C", "75C"},
        {"ZEV", "12.345 mOhm", "75", "225", "25C", "14.814 mOhm", "12.345", "75|225|25", "25C", "75C"},
        {"KOB", "0.12345", "75", "234.5", "25", "0.147 ", "0.12345", "75|234.5|25", "25C", "75C"},
        // A KOB zero shows nothing, yet the temperatures are still rewritten.
        {"KOB", "0", "75.0", "234.5", "25.0C", "", "0", "75|234.5|25", "25C", "75C"},
        {"KOB", "0.00000", "75", "234.5", "25", "", "0", "75|234.5|25", "25C", "75C"},
        {"ZEV", "0 mOhm", "75", "234.5", "25", "0.000 mOhm", "0", "75|234.5|25", "25C", "75C"},
        // An empty Ts box counts as 0 and shows 0 afterwards.
        {"ZEV", "12.345 mOhm", "", "234.5", "25", "11.156 mOhm", "12.345", "0|234.5|25", "25C", "0C"},
        // Tk + Tm = 0: no value rather than an infinity.
        {"KOB", "1.5 ohm", "75", "234.5", "-234.5", "", "1.5", "75|234.5|-234.5", "-234.5C", "75C"},
        // No leading number: nothing is touched.
        {"ZEV", "OFF", "x", "234.5", "25C", "", "OFF", "x|234.5|25C", "orig", "orig"},
        {"ZEV", "---", "x", "234.5", "25C", "", "---", "x|234.5|25C", "orig", "orig"},
        {"KOB", "Error", "x", "234.5", "25C", "", "Error", "x|234.5|25C", "orig", "orig"},
        {"KOB", ">20", "x", "234.5", "25C", "", ">20", "x|234.5|25C", "orig", "orig"},
        {"KOB", "", "x", "234.5", "25C", "", "", "x|234.5|25C", "orig", "orig"},
        {"ZEV", "-0.5 ohm", "x", "234.5", "25C", "", "-0.5 ohm", "x|234.5|25C", "orig", "orig"},
        // A number a double cannot hold is no measurement either; an exponent
        // belongs to the number, not to the unit.
        {"KOB", "5e-999", "x", "234.5", "25C", "", "5e-999", "x|234.5|25C", "orig", "orig"},
        {"ZEV", "5e-999 mOhm", "x", "234.5", "25C", "", "5e-999 mOhm", "x|234.5|25C", "orig", "orig"},
        {"KOB", "1E3", "75", "234.5", "25", "1192.678 ", "1000", "75|234.5|25", "25C", "75C"},
    };
    // Both reports are reset to "orig" each round, so a case shows which report was rewritten and
    // that the other was left alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.value);
        FakeReport &report = QString::fromLatin1(c.device) == "ZEV" ? zev : kob;
        FakeReport &other = &report == &zev ? kob : zev;
        for (FakeReport *r : {&kob, &zev}) {
            r->temperature->setText("orig");
            r->compensedTemp->setText("orig");
        }
        setBoxes(c.ts, c.tk, c.tm);
        QString value = QString::fromUtf8(c.value);
        // For the first case, 12.345 × (234.5 + 75) / (234.5 + 25) = 12.345 × 1.19268 = 14.7236,
        // shown with three decimals as 14.724 and the unit kept.
        EXPECT_EQ(dialog().CalculatedCompensendResistanceRS(value, c.device), QString::fromUtf8(c.result));
        EXPECT_EQ(value, QString::fromUtf8(c.valueAfter));
        EXPECT_EQ(dialog().txtTS->text() + "|" + dialog().txtTK->text() + "|" + dialog().txtTM->text(),
                  QString::fromUtf8(c.boxesAfter));
        // Tm "25C" or "25" is written back as "25C", and Ts 75 as "75C"; without a leading number
        // neither is touched.
        EXPECT_EQ(report.temperature->text(), QString::fromUtf8(c.reportTemperature));
        EXPECT_EQ(report.compensedTemp->text(), QString::fromUtf8(c.reportCompensedTemp));
        EXPECT_EQ(other.temperature->text(), "orig");
    }
}

TEST_F(CompensationDialogTest, UnderACommaLocaleOnlyTheResultUsesTheComma)
{
    LocaleGuard french = LocaleGuard::french();
    setBoxes("75.0", "234.5", "25C");
    QString value = "12.345 mOhm";
    // The input is read with a point whatever the locale; only the formatted result uses the
    // locale's comma.
    EXPECT_EQ(dialog().CalculatedCompensendResistanceRS(value, "ZEV"), "14,724 mOhm");
    EXPECT_EQ(value, "12.345");
    EXPECT_EQ(dialog().txtTK->text(), "234.5");
    EXPECT_EQ(dialog().txtTS->text(), "75");
    EXPECT_EQ(zev.compensedTemp->text(), "75C");
}

TEST_F(CompensationDialogTest, FillValueTakesTmAndTheMaterialOfTheReportCombo)
{
    kob.temperature->setText("31.5C");
    kob.combo->setCurrentIndex(1);
    dialog().txtTS->setText("75");
    dialog().FillValueKOB();
    EXPECT_EQ(dialog().txtTM->text(), "31.5C");
    EXPECT_EQ(dialog().txtTK->text(), "234.5");
    // mTk holds Tk as a number next to the box's text; the custom-entry case shows it is left
    // alone when the combo has no material.
    EXPECT_EQ(dialog().mTk, 234.5);
    EXPECT_EQ(dialog().txtTS->text(), "75");

    zev.temperature->setText("20");
    zev.combo->setCurrentIndex(0);
    dialog().FillValueZEV();
    EXPECT_EQ(dialog().txtTM->text(), "20");
    EXPECT_EQ(dialog().txtTK->text(), "225");
    EXPECT_EQ(dialog().mTk, 225);

    // The custom entry (or no entry) leaves Tk as it is.
    zev.combo->addItem("Custom (TK=250)");
    // Index 2 is neither material, so the typed 250 stays in the box and mTk keeps 225 from the
    // previous fill.
    zev.combo->setCurrentIndex(2);
    dialog().txtTK->setText("250");
    dialog().FillValueZEV();
    EXPECT_EQ(dialog().txtTK->text(), "250");
    EXPECT_EQ(dialog().mTk, 225);
}

TEST_F(CompensationDialogTest, OkRefreshesTheVisibleZevReportOtherwiseKobAndKeepsACustomTk)
{
    kob.values = {"1.5 ohm", "---"};
    zev.values = {"12.345 mOhm"};
    kob.combo->setCurrentIndex(1);
    // Opening for KOB fills Tk from the KOB combo (index 1, copper 234.5) and owns the dialog to
    // the KOB report window.
    OpenCompensationDialog(CompensationDevice::KOB);
    ASSERT_EQ(modal.size(), 1);
    EXPECT_EQ(modal[0].first, &dialog());
    EXPECT_EQ(modal[0].second, &kob.window);
    EXPECT_EQ(dialog().windowTitle(), "Compensed Resistance Setting");  // translated on opening
    EXPECT_EQ(dialog().txtTK->text(), "234.5");

    // Shown so the check that OK hides it means something; nothing here runs a modal loop.
    dialog().show();
    dialog().txtTS->setText("75");
    dialog().cmdOK->click();
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(kob.refreshes, 1);
    EXPECT_EQ(zev.refreshes, 0);
    // 1.5 × 309.5 / 259.5 = 1.789; "---" has no number and gives an empty entry.
    EXPECT_EQ(kob.compensated, QStringList({"1.789 ohm", ""}));
    EXPECT_EQ(kob.combo->count(), 2);  // Tk is the material's: no custom entry
    EXPECT_EQ(kob.combo->currentIndex(), 1);

    // With the ZEV report shown, OK refreshes it; a typed Tk becomes the custom
    // entry of its combo, replaced at the next change.
    zev.window.show();
    zev.combo->setCurrentIndex(1);
    dialog().FillValueZEV();
    dialog().txtTK->setText("250");
    dialog().cmdOK->click();
    EXPECT_EQ(zev.refreshes, 1);
    EXPECT_EQ(kob.refreshes, 1);
    // A Tk matching no material is added as a third "Custom (TK=…)" item and selected; the next
    // custom value replaces that item rather than adding a fourth.
    EXPECT_EQ(zev.combo->count(), 3);
    EXPECT_EQ(zev.combo->currentText(), "Custom (TK=250)");
    dialog().txtTK->setText("260");
    dialog().cmdOK->click();
    EXPECT_EQ(zev.combo->count(), 3);
    EXPECT_EQ(zev.combo->currentText(), "Custom (TK=260)");
    EXPECT_EQ(kob.combo->count(), 2);
    EXPECT_EQ(zev.picks + kob.picks, 0);  // set by the program, not picked by the user
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(CompensationDialogTest, EachOpeningStartsInTheTsBoxSoThatTypingReplacesIt)
{
    // Shown for real (without a modal loop). Keys go to the widget that has
    // the dialog's focus.
    SetModalRunner([](QWidget *window, QWidget *) { window->show(); });
    // An ASSERT inside the lambda returns only from the lambda; the test goes on after a failure
    // there.
    const auto type = [](const QString &keys) {
        for (const QChar c : keys) {
            QWidget *target = dialog().focusWidget();
            ASSERT_NE(target, nullptr);
            QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, c.unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        }
    };
    const auto pressEnter = [] {
        QWidget *target = dialog().focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    };
    kob.values = {"1.5 ohm"};
    kob.combo->setCurrentIndex(1);  // copper

    // First opening: Ts typed, then the button clicked (which takes the focus).
    OpenCompensationDialog(CompensationDevice::KOB);
    EXPECT_EQ(dialog().focusWidget(), dialog().txtTS);
    type("75");
    // Clicking with mouse focus moves focus off Ts, so the second opening must put it back there
    // itself.
    dialog().cmdOK->setFocus(Qt::MouseFocusReason);
    dialog().cmdOK->click();
    ASSERT_FALSE(dialog().isVisible());
    EXPECT_EQ(kob.compensated, QStringList({"1.789 ohm"}));

    // Second opening: typing replaces Ts, and Enter uses it.
    OpenCompensationDialog(CompensationDevice::KOB);
    EXPECT_EQ(dialog().focusWidget(), dialog().txtTS);
    // Ts is selected on opening, so typed keys replace the old 75 instead of adding to it.
    EXPECT_EQ(dialog().txtTS->selectedText(), "75");
    type("20");
    EXPECT_EQ(dialog().txtTS->text(), "20");
    // Return sent to the Ts box closes the dialog and refreshes the report, as the OK button does.
    pressEnter();
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(kob.refreshes, 2);
    EXPECT_EQ(kob.compensated, QStringList({"1.471 ohm"}));  // 1.5 x (234.5 + 20) / (234.5 + 25)
}

TEST_F(CompensationDialogTest, OkRefusesTkPlusTmOfZeroWithAMessage)
{
    kob.values = {"1.5 ohm"};
    kob.compensated = {"1.789 ohm"};
    dialog().show();
    // Tk + Tm = 234.5 + (-234.5) = 0, the divisor of the formula, so OK must refuse.
    setBoxes("75", "234.5", "-234.5C");
    dialog().cmdOK->click();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0], "Tk + Tm must not be 0: the resistance cannot be compensated.");
    EXPECT_EQ(kob.refreshes, 0);
    EXPECT_EQ(kob.compensated, QStringList({"1.789 ohm"}));
    // After the refusal the dialog stays open and the old column is kept, so the user can correct
    // Tm.
    EXPECT_TRUE(dialog().isVisible());

    dialog().txtTM->setText("25");
    dialog().cmdOK->click();
    // With Tm 25 the divisor is 259.5 and OK goes through.
    EXPECT_EQ(kob.refreshes, 1);
    EXPECT_FALSE(dialog().isVisible());
}

TEST_F(CompensationDialogTest, CancelAndClosingEmptyBothCombosAndKeepTheValues)
{
    kob.combo->setCurrentIndex(1);
    zev.combo->setCurrentIndex(0);
    kob.compensated = {"1.789 ohm"};
    dialog().show();
    dialog().cmdCancel->click();
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(kob.combo->currentText(), "");
    EXPECT_EQ(zev.combo->currentText(), "");
    EXPECT_EQ(kob.compensated, QStringList({"1.789 ohm"}));
    EXPECT_EQ(kob.refreshes, 0);
    // Cancel only hides the window: it stays loaded and keeps its boxes.
    EXPECT_TRUE(platform::SingleWindow<frmCompensedResistanceSetting>::isLoaded());

    // Closed by its frame: the dialog goes, and comes back with empty boxes.
    kob.combo->setCurrentIndex(1);
    setBoxes("75", "250", "25");
    dialog().show();
    dialog().close();
    // Deletion after a close is deferred, so deferred deletions are run here before checking that
    // the window is unloaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(kob.combo->currentText(), "");
    EXPECT_FALSE(platform::SingleWindow<frmCompensedResistanceSetting>::isLoaded());
    // dialog() builds a new window, with empty boxes and mTk back to 0.
    EXPECT_EQ(dialog().txtTS->text(), "");
    EXPECT_EQ(dialog().txtTK->text(), "");
    EXPECT_EQ(dialog().mTk, 0);
}

TEST_F(CompensationDialogTest, TranslatorSetsEveryTextAndTheLanguageSwitchRunsIt)
{
    // Registered as the shell registers it when the main window is made.
    RegisterTranslator(QStringLiteral("frmCompensedResistanceSetting"), &TranslateFrmCompensedResistanceSetting);
    // The window is made first so the translator has texts to set.
    dialog();
    TranslateFrmCompensedResistanceSetting();
    EXPECT_EQ(dialog().cmdOK->text(), "COMPENSED");
    EXPECT_EQ(dialog().lbTexteTK[1]->text(), "Material constant (copper 234.5, aluminium 225)");
    EXPECT_EQ(dialog().lbTexteTK[0]->text(), "Tk=");
    // Switching language runs the registered translator on the live window.
    SetLanguage(QStringLiteral("FRANCAIS"));
    EXPECT_EQ(dialog().cmdCancel->text(), "ANNULER");
    EXPECT_EQ(dialog().lbTexteTS[1]->text(), QString::fromUtf8("Température de référence (°C)"));
    SetLanguage(QStringLiteral("POLISH"));
    EXPECT_EQ(dialog().cmdOK->text(), "KOMPENSUJ");
    SetLanguage(QStringLiteral("ENGLISH"));
    // Running the translator on a language switch does not show the dialog.
    EXPECT_FALSE(dialog().isVisible());
    // Unregistered so later tests keep no translator that targets this test's window.
    UnregisterTranslator(QStringLiteral("frmCompensedResistanceSetting"));
}
