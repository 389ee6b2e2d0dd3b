// The simulation page: its set-up, entering it, its texts, its mouse modes,
// loading robots, programs and playgrounds, what follows a reload, the
// follow menu and the robot data panel.

#include "window/CMainDlg.h"

#include "apps/CEmuApp.h"
#include "apps/CPlaApp.h"
#include "apps/CRobApp.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/CRobDataDlg.h"
#include "dialogs/CRuleDlg.h"
#include "elements/CColoredLight.h"
#include "foundation/CConfig.h"
#include "foundation/SystemReasonText.h"
#include "scene/SceneView.h"
#include "simulation/CMotor.h"
#include "simulation/CPlayground.h"
#include "simulation/CRob.h"
#include "simulation/CRobotProgram.h"
#include "simulation/RobotFile.h"
#include "widgets/CBrickBox.h"
#include "widgets/CExWidget.h"
#include "widgets/CImageViewer.h"
#include "window/Pictures.h"
#include "window/PortLabels.h"
#include "window/RobotDataText.h"
#include "window/WindowLog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <cerrno>

namespace Ui {

namespace {

// Reads one attribute of a text group. A missing group and a missing attribute both give an empty
// string, so callers can fill captions without checking first.
QString Text(const TiXmlElement* group, const char* key) {
    const char* value = group ? group->Attribute(key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// What a program check found, in the current language.
QString ProgramFaultText(const CConfig& config, const CRobotProgram::CheckResult& check) {
    // Fault::None breaks out to the empty string below. Each other fault picks its own text key
    // and, where the text has a place for it, fills in the system's reason (from
    // check.systemError) or the name of the missing function.
    switch (check.fault) {
    case CRobotProgram::Fault::None:
        break;
    case CRobotProgram::Fault::Unreadable:
        return config.GetText("CMainDlg", "f_LoadStrategyMessage", "sUnreadable")
            .arg(SystemReasonText(config, check.systemError));
    case CRobotProgram::Fault::NoCopy:
        return config.GetText("CMainDlg", "f_LoadStrategyMessage", "sNoCopy")
            .arg(SystemReasonText(config, check.systemError));
    case CRobotProgram::Fault::NotALibrary:
        return config.GetText("CMainDlg", "f_LoadStrategyMessage", "sNoLibrary");
    case CRobotProgram::Fault::MissingFunction:
        return config.GetText("CMainDlg", "f_LoadStrategyMessage", "sNoFunction")
            .arg(QString::fromStdString(check.function));
    case CRobotProgram::Fault::Other:
        return config.GetText("CMainDlg", "f_LoadStrategyMessage", "sNoStart");
    }
    return QString();
}

// Why a robot file did not load, in the current language; empty when
// nothing more is known than that it did not. A file that cannot be read is
// told with the system's reason (an errno value), as the robot builder
// tells it.
QString RobotFaultText(const CConfig& config, RobotLoadFault fault, int error) {
    // None, BreaksRules and NoStartZone give an empty string here. TellRobotNotLoaded replaces the
    // text for a missing start zone with its own reason, built from the number of start zones.
    switch (fault) {
    case RobotLoadFault::None:
    case RobotLoadFault::BreaksRules:
        break;
    case RobotLoadFault::Unreadable:
        // EFBIG is tried before any other errno value. The shift by 20 divides the byte limit by
        // 1048576, so a limit of 16777216 bytes shows as 16. Any other nonzero value gets the
        // system's wording; zero means no reason was kept, and the plain text is used.
        if (error == EFBIG)
            return config.GetText("CRobApp", "slot_ThreadEnd", "sTooLarge")
                .arg(simulation::kMaxRobotFileSize >> 20);
        if (error != 0)
            return config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sUnreadableWhy")
                .arg(SystemReasonText(config, error));
        return config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sUnreadable");
    case RobotLoadFault::NotARobotFile:
        return config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sNotRobot");
    case RobotLoadFault::NoControlUnit:
        return config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sNoRcu");
    case RobotLoadFault::ModelOutside:
        return config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sOutside");
    case RobotLoadFault::ControlUnitModel:
        return config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sRcuModel");
    case RobotLoadFault::NoStartZone:
        break;
    }
    return QString();
}

} // namespace

// Maps a loaded robot's index to the 1-based row it was entered in. Only non-empty rows became
// robots, so empty rows are skipped while counting. For rows {"a", "", "b"}, robot 0 gives row 1
// and robot 1 gives row 3. An index past the last filled row falls back to robot + 1.
int CMainDlg::RobotRows::RowOf(int robot) const {
    int index = -1;
    for (std::size_t row = 0; row < robots.size(); ++row) {
        if (!robots[row].empty() && ++index == robot)
            return int(row) + 1;
    }
    return robot + 1;
}

// Needs m_pRobotBars filled before it runs, since its third entry is handed to the loader here and
// read again by RuleBreakText and f_Ui_ReloadToEmuApp.
void CMainDlg::f_InitEmuAppPage() {
    // All four flags start false. m_bPageSwitch is what ReloadMap is given. m_bEmuRunning picks
    // the start action's texts in f_LanguageEmuApp. The two panel flags are the pair used by
    // f_HideMessagePanelOnce and f_Ui_ReloadToEmuApp.
    m_bPageSwitch = false;
    m_bPanelHiddenOnce = false;
    m_bEmuRunning = false;
    m_bPanelWasShown = false;
    // The panel has this window as its Qt parent; the progress dialog is held by a unique_ptr.
    // Both exist before any of the connections below can deliver a signal.
    m_pRobDataDlg = new CRobDataDlg(m_config, this);
    m_pProgressDlg = std::make_unique<CProgressDlg>(m_config);

    scene::SceneView* view = EmbedView(widget_5);
    // The app draws into the scene view embedded in widget_5 and is registered with m_frameLoop.
    m_pEmuApp = new CEmuApp("config.xml", view, m_config);
    m_frameLoop.AddApp(m_pEmuApp.get());
    // The loader checks each robot's sensors against the playground's part
    // limits in the order of the robot page's sensor bar.
    m_pEmuApp->GetLoadBlock()->m_pSensorModelTable = m_pRobotBars[2];

    // The drive action is created without a text; f_LanguageEmuApp gives it its caption together
    // with the other actions.
    m_pDriveAction = new QAction(this);
    m_pDriveAction->setCheckable(true);
    connect(m_pDriveAction, &QAction::triggered, this, &CMainDlg::slot_Drive_RobApp);
    menu_Virtual->addAction(m_pDriveAction);

    // Both labels start at zero in the current language: f_SecForLanguage(0) gives "0.00" followed
    // by the seconds unit.
    label_Time->setText(f_SecForLanguage(0));
    label_Score->setText(f_ScoreForLanguage() + QStringLiteral("0") + f_ScoreForLanguage2());

    const std::pair<QAction*, const char*> shortcuts[] = {
        { action_VirtualStart, "Ctrl+R" },
        { action_RobotRotate, "Z" },
        { action_LoadGround, "G" },
        { action_LoadRobot, "B" },
        { action_LoadStrategy, "T" },
        { action_RobotMove, "M" },
        { action_RobotDel, "Del" },
    };
    for (const auto& [action, keys] : shortcuts)
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
    // The run's own commands stay hidden until f_EnterEmuAppPage shows them.
    for (QAction* action : { action_RobotRotate, action_LoadGround, action_LoadRobot, action_LoadStrategy,
             action_RobotMove, action_RobotDel, action_Multiplayer_Game, menu_Virtual->menuAction() })
        action->setVisible(false);
    // Showing the robot panel stays disabled until a reload leaves at least one robot;
    // f_Ui_ReloadToEmuApp sets it from the robot count.
    action_Show_Message->setEnabled(false);
    // The three mouse modes are checkable so that each can show which mode is on. They are kept
    // mutually exclusive by slot_RobotMove, slot_RobotRotate and slot_del_selModel, not by an
    // action group.
    for (QAction* action : { action_RobotRotate, action_RobotMove, action_RobotDel })
        action->setCheckable(true);
    label_Time->setMinimumSize(60, 15);
    label_Score->setMinimumSize(240, 15);

    const std::pair<QAction*, const char*> icons[] = {
        { action_RobotRotate, "55.png" },
        { action_RobotMove, "47.png" },
        { action_LoadGround, "37.png" },
        { action_LoadRobot, "22.png" },
        { action_LoadStrategy, "57.png" },
        { action_RobotDel, "44.png" },
        { action_VirtualStart, "35.png" },
    };
    for (const auto& [action, file] : icons)
        action->setIcon(WindowPicture(file));
    menu_View_Flow->setIcon(WindowPicture("30-.png"));

    CEmuApp* app = m_pEmuApp.get();
    // The view's mouse and key signals go to the page's slots. The app reports load progress, the
    // end of a reload (with its result code) and a dropped program.
    connect(widget_5, &CExWidget::signal_Ui_Left, this, &CMainDlg::slot_Left);
    connect(widget_5, &CExWidget::signal_Ui_Right, this, &CMainDlg::slot_Right);
    connect(widget_5, &CExWidget::signal_Ui_Key, this, &CMainDlg::slot_Key);
    connect(app, &CEmuApp::signal_Ui_SetProgress, this, &CMainDlg::f_Ui_SetProgress);
    // A stop reported by the app is handled by the same slot as the start action.
    connect(app, &CEmuApp::signal_Ui_StopEmu, this, &CMainDlg::slot_VirtualStart);
    connect(app, &CEmuApp::signal_Ui_ReloadToEmuApp, this, &CMainDlg::f_Ui_ReloadToEmuApp);
    connect(app, &CEmuApp::signal_Ui_ProgramDropped, this, &CMainDlg::slot_ProgramDropped);
    connect(action_VirtualStart, &QAction::triggered, this, &CMainDlg::slot_VirtualStart);
    connect(action_RobotRotate, &QAction::triggered, this, &CMainDlg::slot_RobotRotate);
    connect(action_LoadGround, &QAction::triggered, this, &CMainDlg::slot_VirtualLoadGround);
    connect(action_LoadRobot, &QAction::triggered, this, &CMainDlg::slot_VirtualLoadRobot);
    connect(action_LoadStrategy, &QAction::triggered, this, &CMainDlg::slot_LoadStrategy);
    connect(action_RobotMove, &QAction::triggered, this, &CMainDlg::slot_RobotMove);
    connect(action_RobotDel, &QAction::triggered, this, &CMainDlg::slot_del_selModel);
    connect(action_ToolBar_IconAndText, &QAction::triggered, this, &CMainDlg::slot_ToolBarIconText);
    connect(action_ToolBar_Icon, &QAction::triggered, this, &CMainDlg::slot_ToolBarIcon);
    connect(action_ToolBar_Text, &QAction::triggered, this, &CMainDlg::slot_ToolBarText);
    connect(action_Multiplayer_Game, &QAction::triggered, this, &CMainDlg::slot_Multiplayer_Game);

    m_pDriveSetAction = new QAction(this);
    connect(m_pDriveSetAction, &QAction::triggered, this, &CMainDlg::slot_SetDrive);
    menu_3->addAction(m_pDriveSetAction);
    connect(action_EmuMaxTime, &QAction::triggered, this, &CMainDlg::slot_SetVETime);
    connect(action_SensorEffect, &QAction::triggered, this, &CMainDlg::slot_SetSensorEffect);
    connect(action_FollowHigh, &QAction::triggered, this, &CMainDlg::slot_SetFollowHeight);
}

// Runs when the simulation page becomes the current page.
void CMainDlg::f_EnterEmuAppPage() {
    // The robot page's own warning goes with it.
    m_pIdleMotorsLabel->hide();
    // f_ResetEmuAppMouseMode acts only when the simulation page is already current, so the page
    // must be switched before this is called for move mode to be set.
    f_ResetEmuAppMouseMode();
    // The robot and playground builders are paused and the simulation app resumed while this page
    // is shown.
    m_pRobApp->Pause();
    m_pPlaApp->Pause();
    m_pEmuApp->Resume();
    // The run's own commands take the place of the builders' file commands.
    m_pFileToolBar->hide();
    m_pOperatorToolBar->show();
    m_pVirtualToolBar->show();
    for (QAction* action : { action_LoadGround, action_LoadRobot, action_LoadStrategy, action_RobotRotate,
             action_RobotMove, action_RobotDel, menu_Virtual->menuAction(), action_Multiplayer_Game })
        action->setVisible(true);
    for (QAction* action :
        { action_open, action_save, action_saveas, action_new, action_ImportROB, action_ModelCopy,
            action_ModelPaste, action_ModelMove, action_ModelDelete, action_ModelRotate_X,
            action_ModelRotate_Y, action_ModelRotate_Z, action_PointTurn_X, action_PointTurn_Y,
            action_PointTurn_Z, action_Return, action_Color, action_Ground_changeMap, action_User_DefineModel,
            m_pRuleAction, menu_Group->menuAction(), m_pGridAction, m_pCaptureAction, m_pFastCaptureAction,
            m_pSetUpShowAction, action_Undo, action_Redo, action_AllSel })
        action->setVisible(false);
    // Clears the view's status tip and the object text in the status bar, both left over from the
    // builders' pages.
    widget_5->setStatusTip(QString());
    f_Ui_StatusBar_ShowObjL(QString());
}

// Without the text group, all captions keep their previous texts.
void CMainDlg::f_LanguageEmuApp() {
    const TiXmlElement* group = m_config.FindTextNode("CMainDlg", "f_LanguageEmuApp");
    if (!group)
        return;
    // The four texts form two pairs: 0 and 1 for starting, 2 and 3 for a run in progress. The even
    // one is the caption and the next one the status tip. While running, index 2 gives Start3 as
    // the caption and Start4 as the status tip.
    const char* const startKeys[4]
        = { "m_sEmuApp_Start", "m_sEmuApp_Start2", "m_sEmuApp_Start3", "m_sEmuApp_Start4" };
    for (int i = 0; i < 4; ++i)
        m_sStartTexts[i] = Text(group, startKeys[i]);
    const int index = m_bEmuRunning ? 2 : 0;
    action_VirtualStart->setText(m_sStartTexts[index]);
    action_VirtualStart->setIconText(m_sStartTexts[index]);
    action_VirtualStart->setToolTip(m_sStartTexts[index]);
    action_VirtualStart->setStatusTip(m_sStartTexts[index + 1]);

    // Each action gets the same string as its text, icon text and tooltip, and a separate status
    // tip. A key missing from the group gives an empty caption.
    struct Caption {
        QAction* action;
        const char* text;
        const char* statusTip;
    };
    const Caption captions[] = {
        { action_LoadRobot, "sLoadRobot", "sStatus_LoadRobot" },
        { action_LoadStrategy, "sLoadStrategy", "sStatus_LoadStrategy" },
        { action_LoadGround, "sLoadGround", "sStatus_LoadGround" },
        { action_RobotRotate, "sRobotRotate", "sStatus_RobotRotate" },
        { action_RobotMove, "sRobotMove", "sStatus_RobotMove" },
        { action_RobotDel, "sRobotDel", "sStatus_RobotDel" },
        { action_Multiplayer_Game, "sMultiplayer", "sStatus_Multiplayer" },
        { action_Show_Message, "sShowMessage", "sStatus_ShowMessage" },
        { m_pDriveAction, "sDrive", "sStatus_Drive" },
        { m_pDriveSetAction, "sDriveSet", "sStatus_DriveSet" },
        { action_EmuMaxTime, "sMaxTime", "sStatus_MaxTime" },
        { action_FollowHigh, "sFollowHigh", "sStatus_FollowHigh" },
        { action_SensorEffect, "sSensorEffect", "sStatus_SensorEffect" },
    };
    for (const Caption& caption : captions) {
        const QString text = Text(group, caption.text);
        caption.action->setText(text);
        caption.action->setIconText(text);
        caption.action->setToolTip(text);
        caption.action->setStatusTip(Text(group, caption.statusTip));
    }
    label_2->setText(Text(group, "sScore"));

    // The labels, the panel and the progress dialog in the new language.
    f_UpdateScoreTime();
    m_pRobDataDlg->f_Language();
    m_pProgressDlg->f_Language();
}

// Returns the page to move mode. Most commands call this first, so a rotate or delete mode does
// not stay on after another command.
void CMainDlg::f_ResetEmuAppMouseMode() {
    if (CurrentPage() == SimulationPage)
        slot_RobotMove();
}

// Checks its own action, unchecks the other two and puts the app in the matching mode; the two
// slots below follow the same pattern.
void CMainDlg::slot_RobotMove() {
    action_RobotMove->setChecked(true);
    action_RobotRotate->setChecked(false);
    action_RobotDel->setChecked(false);
    m_pEmuApp->SetMouseModeMove();
}

void CMainDlg::slot_RobotRotate() {
    action_RobotRotate->setChecked(true);
    action_RobotMove->setChecked(false);
    action_RobotDel->setChecked(false);
    m_pEmuApp->SetMouseModeRotate();
}

void CMainDlg::slot_del_selModel() {
    action_RobotDel->setChecked(true);
    action_RobotMove->setChecked(false);
    action_RobotRotate->setChecked(false);
    m_pEmuApp->SetMouseModeDelete();
}

// Clears m_bFollow and puts every follow entry back to enabled and unchecked, undoing what
// slot_ButtonFollow did to the followed one. The mouse modes are shown again only on the
// simulation page. The view preset is left for the caller to set.
void CMainDlg::f_EndFollowView() {
    m_pEmuApp->m_bFollow = false;
    for (QAction* action : menu_View_Flow->actions()) {
        action->setEnabled(true);
        action->setChecked(false);
    }
    for (QAction* action : { action_RobotRotate, action_RobotMove, action_RobotDel })
        action->setVisible(CurrentPage() == SimulationPage);
}

// Before f_InitEmuAppPage there is no panel: this gives false, and RobotPanelIndex gives -1, the
// same value a combo box with no entries reports.
bool CMainDlg::IsRobotPanelShown() const {
    return m_pRobDataDlg && m_pRobDataDlg->isVisible();
}

int CMainDlg::RobotPanelIndex() const {
    return m_pRobDataDlg ? m_pRobDataDlg->GetComboBox()->currentIndex() : -1;
}

// ---- texts and message boxes of the page -------------------------------------------------

QString CMainDlg::f_SecForLanguage(int hundredths) const {
    // Converts hundredths to seconds with two decimals: 1234 gives "12.34" followed by the seconds
    // unit.
    return QString::asprintf("%.2f", hundredths / 100.0)
        + m_config.GetText("CMainDlg", "f_SecForLanguage", "s");
}

QString CMainDlg::f_ScoreForLanguage() const {
    return m_config.GetText("CMainDlg", "f_ScoreForLanguage", "s");
}

QString CMainDlg::f_ScoreForLanguage2() const {
    return m_config.GetText("CMainDlg", "f_ScoreForLanguage2", "s");
}

// Each score gets the unit, and the scores are joined by the language's separator after the
// prefix. {15, -5} gives prefix, 15 and unit, separator, -5 and unit. An empty list shows a single
// "0" with the unit.
QString CMainDlg::ScoreLabelText(const std::vector<int>& scores) const {
    const QString unit = f_ScoreForLanguage2();
    QStringList each;
    for (const int score : scores)
        each << QString::number(score) + unit;
    if (each.isEmpty())
        each << QStringLiteral("0") + unit;
    // A bare comma would run two scores into one ("15,-5").
    return f_ScoreForLanguage() + each.join(m_config.GetText("CMainDlg", "f_ScoreForLanguage", "sApart"));
}

void CMainDlg::f_MapPixWrong() const {
    m_config.ShowFailure(m_config.GetText("CMainDlg", "f_MapPixWrong", "s"));
}

void CMainDlg::f_LoadStrategyMessage() const {
    m_config.ShowFailure(m_config.GetText("CMainDlg", "f_LoadStrategyMessage", "s"));
}

// Puts the file and the reason on their own lines under the general failure text.
void CMainDlg::f_LoadStrategyMessage(const QString& file, const QString& reason) const {
    m_config.ShowFailure(m_config.GetText("CMainDlg", "f_LoadStrategyMessage", "s") + QLatin1Char('\n') + file
        + QLatin1Char('\n') + reason);
}

// ---- loading -------------------------------------------------------------------------------

QString CMainDlg::RunPath(const std::string& path) const {
    // Paths in the load block are local 8-bit strings; this converts one back and resolves it
    // against the program directory. The loaders store paths with toLocal8Bit for the same round
    // trip.
    return m_config.InProgramDir(QString::fromLocal8Bit(path.c_str()));
}

// The caller's filter gets f_3DFileMessage appended, so each of the load dialogs also offers 3-D
// files. The callers send those to f_Load3DFile.
QString CMainDlg::ChooseRunFile(const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(this, f_OpenFileMessage(), folder, filter + f_3DFileMessage());
}

// Returns true once a reload has been started; whether the robot loaded is known only when
// f_Ui_ReloadToEmuApp runs.
bool CMainDlg::slot_VirtualLoadRobot() {
    f_ResetEmuAppMouseMode();
    // While the loader builds robots it owns the run lists.
    if (m_pEmuApp->IsLoading())
        return false;
    // The dialog opens in the folder of the first robot now loaded, or in the program's robot
    // folder when there is none.
    const SRobThreadData& block = *m_pEmuApp->GetLoadBlock();
    const QString folder = block.m_vecRobotFiles.empty()
        ? m_config.InProgramDir(QStringLiteral("robot"))
        : QFileInfo(RunPath(block.m_vecRobotFiles.front())).absolutePath();
    const QString file = ChooseRunFile(folder, QStringLiteral("ROB (*.rob)\n"));
    // Loading is checked again because the modal dialog runs the event loop, and a load may have
    // started while it was open.
    if (file.isEmpty() || m_pEmuApp->IsLoading())
        return false;
    if (file.endsWith(QStringLiteral(".3d"), Qt::CaseInsensitive))
        return f_Load3DFile(file);
    // The current lists are kept so that f_Ui_ReloadToEmuApp can restore them if the new robot
    // does not load (result 0). The chosen file then replaces every robot file.
    m_runListsBefore = RunLists { block.m_vecRobotFiles, block.m_vecProgramFiles, block.m_strProgramFile };
    m_pEmuApp->GetLoadBlock()->m_vecRobotFiles = { file.toLocal8Bit().toStdString() };
    f_EmuAppRefresh();
    return true;
}

bool CMainDlg::slot_LoadStrategy() {
    f_ResetEmuAppMouseMode();
    if (m_pEmuApp->IsLoading())
        return false;
    const SRobThreadData& block = *m_pEmuApp->GetLoadBlock();
    // The folder comes from the first source that exists: the single program, the first per-robot
    // program, the configured program folder if it is a directory, and otherwise the kit's
    // examples.
    QString folder;
    if (!block.m_strProgramFile.empty())
        folder = QFileInfo(RunPath(block.m_strProgramFile)).absolutePath();
    else if (!block.m_vecProgramFiles.empty() && !block.m_vecProgramFiles.front().empty())
        folder = QFileInfo(RunPath(block.m_vecProgramFiles.front())).absolutePath();
    else if (!m_config.m_strDllDir.isEmpty()
        && QFileInfo(m_config.ProgramDir() + m_config.m_strDllDir).isDir())
        folder = m_config.ProgramDir() + m_config.m_strDllDir;
    else
        // The examples of the students' kit, built beside their sources.
        folder = m_config.InProgramDir(QStringLiteral("sdk/examples"));
    // Robot programs are shared libraries; "DLL" is what the kit's
    // materials call them.
    const QString file = ChooseRunFile(folder, QStringLiteral("DLL (*.so *.dll)\n"));
    if (file.isEmpty() || m_pEmuApp->IsLoading())
        return false;
    if (file.endsWith(QStringLiteral(".3d"), Qt::CaseInsensitive))
        return f_Load3DFile(file);
    // Tried before anything changes: a program that does not load is told
    // now, with robots or without, and the one before stays.
    const std::string chosen = file.toLocal8Bit().toStdString();
    const CRobotProgram::CheckResult check = CRobotProgram::CheckProgram(chosen);
    if (check.fault != CRobotProgram::Fault::None) {
        qCWarning(lcWindow, "The program %s was not taken: %s", chosen.c_str(), check.reason.c_str());
        f_LoadStrategyMessage(file, ProgramFaultText(m_config, check));
        return false;
    }
    // On success the per-robot list is cleared and the single program set, so HandProgramsToRobots
    // gives this program to every robot on later reloads. It is also loaded into each current
    // robot now. With no robots nothing is loaded and true is returned. A failure shows the
    // general message, but the new program stays in the lists.
    SRobThreadData& lists = *m_pEmuApp->GetLoadBlock();
    lists.m_vecProgramFiles.clear();
    lists.m_strProgramFile = chosen;
    bool loaded = true;
    for (int i = 0; i < m_pEmuApp->GetRobotCount(); ++i) {
        if (!m_pEmuApp->LoadRobotProgram(lists.m_strProgramFile, i))
            loaded = false;
    }
    if (!loaded)
        f_LoadStrategyMessage();
    return loaded;
}

// Like the other two loaders, this checks for a running load both before and after the modal
// dialog.
bool CMainDlg::slot_VirtualLoadGround() {
    f_ResetEmuAppMouseMode();
    if (m_pEmuApp->IsLoading())
        return false;
    const QString file
        = ChooseRunFile(m_config.InProgramDir(QStringLiteral("playground")), QStringLiteral("PLA (*.pla)\n"));
    if (file.isEmpty() || m_pEmuApp->IsLoading())
        return false;
    if (file.endsWith(QStringLiteral(".3d"), Qt::CaseInsensitive))
        return f_Load3DFile(file);
    // A file that AcceptsMatchPlaygroundFile turns down ends the command with nothing changed.
    if (!AcceptsMatchPlaygroundFile(file))
        return false;
    const std::string chosen = file.toLocal8Bit().toStdString();
    m_pEmuApp->GetLoadBlock()->m_strPlaygroundFile = chosen;
    m_nExampleLevel = 0;
    // f_EmuAppRefresh reads the playground's load error right after ReloadMap and puts the shown
    // file back on refusal. So the block already tells the outcome when the comparison below runs.
    f_EmuAppRefresh();
    // A playground the simulation refused has given way to the one before.
    return m_pEmuApp->GetLoadBlock()->m_strPlaygroundFile == chosen;
}

// Every reload of the simulation goes through here: the loaders, and the deferred retry after a
// robot failed to load.
void CMainDlg::f_EmuAppRefresh() {
    // Hides the robot panel for the length of the reload; f_Ui_ReloadToEmuApp brings it back.
    f_HideMessagePanelOnce();
    SRobThreadData& block = *m_pEmuApp->GetLoadBlock();
    // With no robot files there is nothing to follow, so the follow entries are removed and the
    // follow view ends before the reload.
    if (block.m_vecRobotFiles.empty() && m_pEmuApp->m_bFollow) {
        menu_View_Flow->clear();
        f_EndFollowView();
        m_pEmuApp->SetViewPreset(3);
    }
    m_pEmuApp->ReloadMap(m_bPageSwitch);
    // No playground file leaves the playground as it is.
    const std::string& refused = m_pEmuApp->GetPlayground()->GetLoadError();
    // The accepted file is remembered as the one shown, so a later refusal has a file to fall back
    // to.
    if (!block.m_strPlaygroundFile.empty() && refused.empty()) {
        m_sShownPlayground = block.m_strPlaygroundFile;
    } else if (!block.m_strPlaygroundFile.empty()) {
        // The playground shown before stays, and so does its file, so that
        // the next reload does not refuse the same file again. The message
        // names the refused file and why, as the playground builder says it,
        // in the current language; the reader's own words go to the log.
        qCWarning(lcWindow, "The playground %s was not loaded: %s", block.m_strPlaygroundFile.c_str(),
            refused.c_str());
        const QString file = RunPath(block.m_strPlaygroundFile);
        block.m_strPlaygroundFile = m_sShownPlayground;
        QString message = m_config.GetText("CMainDlg", "f_EmuAppRefresh", "s") + QLatin1Char('\n') + file;
        if (const QString why = PlaygroundRefusalText(true); !why.isEmpty())
            message += QLatin1Char('\n') + why;
        m_config.ShowFailure(message);
    }
    // Without robot files the loader has nothing to do and says nothing:
    // the reload is over at once.
    if (block.m_vecRobotFiles.empty() && !m_pEmuApp->IsLoading())
        f_Ui_ReloadToEmuApp(1);
}

// The flag makes hiding happen once per reload, even when several refreshes come before the reload
// ends. m_bPanelWasShown is set only if the panel was visible. f_Ui_ReloadToEmuApp clears the flag
// and reopens the panel.
void CMainDlg::f_HideMessagePanelOnce() {
    if (m_bPanelHiddenOnce)
        return;
    m_bPanelHiddenOnce = true;
    if (IsRobotPanelShown()) {
        m_pRobDataDlg->hide();
        m_bPanelWasShown = true;
    }
}

// A per-robot list takes precedence over the single program. Its empty entries, and robots beyond
// its end, get no program. With three robots and {"a.so", ""}, only robot 0 gets a.so. The first
// program that fails to load stops the handing out with false. With neither list nor single
// program there is nothing to do, and the result is true.
bool CMainDlg::HandProgramsToRobots() {
    const SRobThreadData& block = *m_pEmuApp->GetLoadBlock();
    const int robots = m_pEmuApp->GetRobotCount();
    if (!block.m_vecProgramFiles.empty()) {
        for (int i = 0; i < robots && std::size_t(i) < block.m_vecProgramFiles.size(); ++i) {
            const std::string& program = block.m_vecProgramFiles[std::size_t(i)];
            if (!program.empty() && !m_pEmuApp->LoadRobotProgram(program, i))
                return false;
        }
        return true;
    }
    if (block.m_strProgramFile.empty())
        return true;
    for (int i = 0; i < robots; ++i) {
        if (!m_pEmuApp->LoadRobotProgram(block.m_strProgramFile, i))
            return false;
    }
    return true;
}

// The heading depends on whether the robot had no start zone. Details follow only for a robot
// index within the file list, and the row number only when the robots came from rows.
void CMainDlg::TellRobotNotLoaded(int robot, const RobotRows* rows) {
    const SRobThreadData& block = *m_pEmuApp->GetLoadBlock();
    // A robot beyond the playground's start zones loads, but has nowhere to
    // stand.
    const bool noPlace = block.m_failure == RobotLoadFault::NoStartZone;
    QString text = m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", noPlace ? "sNoPlace" : "s");
    if (robot >= 0 && std::size_t(robot) < block.m_vecRobotFiles.size()) {
        text += QLatin1Char('\n');
        if (rows)
            text += m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sRow").arg(rows->RowOf(robot));
        text += RunPath(block.m_vecRobotFiles[std::size_t(robot)]);
        QString reason = RobotFaultText(m_config, block.m_failure, block.m_nFailedError);
        if (noPlace) {
            // A third robot on a playground with two start zones is told "sStartZones" with 2; a
            // playground without any start zone gets its own text.
            const std::size_t zones = block.m_vecStartPositions.size();
            reason = zones == 0
                ? m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sNoStartZone")
                : m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sStartZones").arg(zones);
        }
        if (!reason.isEmpty())
            text += QLatin1Char('\n') + reason;
    }
    // Rows of several robots load all or none: the run goes on with the
    // robots it had.
    if (rows)
        text += QLatin1Char('\n') + m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sNoneLoaded");
    m_config.ShowFailure(text);
}

// f_SensorMessage gives names by port kind: the motor word sits at kPortKindMotor, and the first
// entry is the word for a port that is not wired. Each idle motor can give up to three sentences,
// one for each reason bit set. idle.index is used as an index into the robot's motors.
QStringList CMainDlg::IdleMotorTexts() const {
    std::vector<QString> names;
    f_SensorMessage(names);
    const QString motor = names.size() > std::size_t(::window::kPortKindMotor)
        ? names[std::size_t(::window::kPortKindMotor)]
        : QString();
    const QString notWired = names.empty() ? QString() : names.front();
    QStringList texts;
    for (int i = 0; i < m_pEmuApp->GetRobotCount(); ++i) {
        const CRob* robot = m_pEmuApp->GetRobot(i);
        if (!robot)
            continue;
        const QString name = QFileInfo(QString::fromLocal8Bit(robot->GetFileName().c_str())).baseName();
        for (const IdleMotor& idle : robot->IdleMotors()) {
            const int port = robot->GetMotors()[std::size_t(idle.index)]->GetPort();
            // Motors are numbered as the robot page's port tree numbers them.
            const QString motorName = motor + QString::number(idle.index + 1);
            const QString portName
                = ::window::PortText(port, ::window::kPortKindMotor, m_config.m_bIsE, notWired);
            if (idle.reasons & kIdleNoWheel)
                texts << m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sIdleMotor")
                             .arg(name, motorName, portName);
            if (idle.reasons & kIdleNotAcross)
                texts << m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sIdleMotorAcross")
                             .arg(name, motorName, portName);
            if (idle.reasons & kIdleNotWired)
                texts << m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sIdleMotorNotWired")
                             .arg(name, motorName);
        }
    }
    return texts;
}

// Starts from the bar's width and moves left to the leftmost visible child that is not the size
// grip. With a bar 800 wide and a label at x 600, the room is 588.
int CMainDlg::StatusMessageRoom() const {
    int right = statusbar->width();
    for (const QWidget* child : statusbar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !qobject_cast<const QSizeGrip*>(child))
            right = std::min(right, child->x());
    }
    // The bar draws its message a few pixels in from either side.
    return std::max(0, right - 12);
}

// Shows the full sentences on one line if they fit. Otherwise it builds a shorter form, grouped by
// robot and then by reason, and cuts that at the right edge of the room.
void CMainDlg::ShowRunIdleMotors() {
    const QStringList sentences = IdleMotorTexts();
    if (sentences.isEmpty())
        return;
    const QFontMetrics metrics = statusbar->fontMetrics();
    const int room = StatusMessageRoom();
    QString line = sentences.join(QLatin1Char(' '));
    if (metrics.horizontalAdvance(line) > room) {
        std::vector<QString> names;
        f_SensorMessage(names);
        const QString motor = names.size() > std::size_t(::window::kPortKindMotor)
            ? names[std::size_t(::window::kPortKindMotor)]
            : QString();
        // kReasons and kKeys are parallel: the same index pairs a reason bit with its text key.
        static constexpr unsigned kReasons[3] = { kIdleNoWheel, kIdleNotAcross, kIdleNotWired };
        static constexpr const char* kKeys[3] = { "s", "sAcross", "sNotWired" };
        QStringList robots;
        for (int i = 0; i < m_pEmuApp->GetRobotCount(); ++i) {
            const CRob* robot = m_pEmuApp->GetRobot(i);
            if (!robot)
                continue;
            const std::vector<IdleMotor> idle = robot->IdleMotors();
            QStringList groups;
            for (std::size_t k = 0; k < 3; ++k) {
                QStringList motors;
                // One robot with motors 1 and 3 lacking a wheel gives its base name, ": ", then
                // the "s" text filled with "motor word 1, motor word 3".
                for (const IdleMotor& m : idle) {
                    if (m.reasons & kReasons[k])
                        motors << motor + QString::number(m.index + 1);
                }
                if (!motors.isEmpty())
                    groups << m_config.GetText("CMainDlg", "f_ShowIdleMotors", kKeys[k])
                                  .arg(motors.join(QStringLiteral(", ")));
            }
            if (!groups.isEmpty())
                robots << QFileInfo(QString::fromLocal8Bit(robot->GetFileName().c_str())).baseName()
                        + QStringLiteral(": ") + groups.join(QStringLiteral("; "));
        }
        line = metrics.elidedText(robots.join(QStringLiteral(" | ")), Qt::ElideRight, room);
    }
    statusbar->showMessage(line);
    // When the full sentences fit, nothing was shortened and no tooltip is needed.
    if (line == sentences.join(QLatin1Char(' ')))
        return;
    // The sentences stay at hand as long as the line does.
    statusbar->setToolTip(sentences.join(QLatin1Char('\n')));
    // The single-shot connection clears the tooltip at the next message change, then disconnects
    // itself.
    connect(
        statusbar, &QStatusBar::messageChanged, this, [this] { statusbar->setToolTip(QString()); },
        Qt::SingleShotConnection);
}

// Gives an empty string for a robot index outside the file list. Otherwise it names the robot
// (with its row when rows are known) and the limit it broke.
QString CMainDlg::RuleBreakText(int robot, const RobotRows* rows) const {
    const SRobThreadData& block = *m_pEmuApp->GetLoadBlock();
    if (robot < 0 || std::size_t(robot) >= block.m_vecRobotFiles.size())
        return QString();
    QString name = QFileInfo(RunPath(block.m_vecRobotFiles[std::size_t(robot)])).baseName();
    if (rows)
        name = m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sRowName")
                   .arg(name)
                   .arg(rows->RowOf(robot));
    const RobotRuleBreak& broken = block.m_ruleBreak;
    // The sensor model by the name its button in the sensor bar shows.
    QString sensor = m_config.GetObjName(broken.address);
    const CBrickBox* bar = m_pRobotBars[2];
    if (bar && broken.sensorModel >= 0 && broken.sensorModel < int(bar->GetPictures().size()))
        sensor = bar->GetPictures()[std::size_t(broken.sensorModel)]->toolTip();
    QString why;
    // Each case fills its text's markers in order: robot name, count, sensor name, allowed number,
    // as each text needs them. Limit::None leaves the reason empty, so only the "left out" heading
    // remains.
    switch (broken.limit) {
    case RobotRuleBreak::Limit::Parts:
        why = m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sRuleParts")
                  .arg(name)
                  .arg(broken.count)
                  .arg(broken.allowed);
        break;
    case RobotRuleBreak::Limit::Sensors:
        why = m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sRuleSensors")
                  .arg(name)
                  .arg(broken.count)
                  .arg(sensor)
                  .arg(broken.allowed);
        break;
    case RobotRuleBreak::Limit::SensorModel:
        why = m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sRuleModel").arg(name, sensor);
        break;
    case RobotRuleBreak::Limit::None:
        break;
    }
    QString text = m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sLeftOut") + why;
    // The loader stops at the robot that breaks the rules.
    if (std::size_t(robot) + 1 < block.m_vecRobotFiles.size())
        text += QLatin1Char(' ') + m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sRuleRest");
    return text;
}

// Checks every row's program before anything loads. Rows are paired only up to the shorter of the
// two lists, and rows without a robot or a program are skipped. The first program that fails is
// told with its row number and path, and the check stops there with false.
bool CMainDlg::CheckRowPrograms(const RobotRows& rows) {
    for (std::size_t row = 0; row < rows.robots.size() && row < rows.programs.size(); ++row) {
        const std::string& program = rows.programs[row];
        if (rows.robots[row].empty() || program.empty())
            continue;
        const CRobotProgram::CheckResult check = CRobotProgram::CheckProgram(program);
        if (check.fault == CRobotProgram::Fault::None)
            continue;
        qCWarning(lcWindow, "The program %s of row %d was not taken: %s", program.c_str(), int(row) + 1,
            check.reason.c_str());
        f_LoadStrategyMessage(
            m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sRow").arg(int(row) + 1) + RunPath(program),
            ProgramFaultText(m_config, check));
        return false;
    }
    return true;
}

// Result 0 means a robot did not load, 2 means one broke the playground's rules, and any other
// value is an ordinary end. Swapping with empty locals takes the pending lists and rows out of the
// members, so they are empty for the next load whatever happens here.
void CMainDlg::f_Ui_ReloadToEmuApp(int result) {
    SRobThreadData& block = *m_pEmuApp->GetLoadBlock();
    m_loadNotes.clear();
    std::optional<RunLists> before;
    before.swap(m_runListsBefore);
    std::optional<RobotRows> chosen;
    chosen.swap(m_rowsLoading);
    if (result == 0) {
        TellRobotNotLoaded(block.m_nFailedRobot, chosen ? &*chosen : nullptr);
        // Without saved lists (after a playground change, for instance) the failure is told and
        // the normal end steps below still run.
        if (before) {
            // The robots chosen did not load: they are told once, and the run
            // gets back the robots and programs it had. Loaded once the
            // loader's end has been dealt with in full. Rows the robots came
            // from are kept as entered.
            if (chosen)
                m_rowsRefused = RefusedRows { std::move(*chosen), *before };
            block.m_vecRobotFiles = std::move(before->robots);
            block.m_vecProgramFiles = std::move(before->programs);
            block.m_strProgramFile = std::move(before->program);
            // The retry is queued so that it runs after this handler has returned. It is skipped
            // if another load has started by then.
            QTimer::singleShot(0, this, [this] {
                if (!m_pEmuApp->IsLoading())
                    f_EmuAppRefresh();
            });
            return;
        }
    } else if (result == 2) {
        // A robot broke the playground's part limits and was left out: the
        // rules show what the playground allows, and the robot's name and
        // the limit it broke are told with them and in the score table.
        const QString left = RuleBreakText(block.m_nFailedRobot, chosen ? &*chosen : nullptr);
        m_loadNotes << left;
        QStringList rows;
        if (const CBrickBox* sensors = m_pRobotBars[2]) {
            for (const CImageViewer* picture : sensors->GetPictures())
                rows << picture->toolTip();
        }
        // The rule dialog is given a copy of the rules, not the block's own list.
        std::vector<int> rules = block.m_vecRules;
        CRuleDlg rule(
            rows, rules, m_config.GetText("CMainDlg", "f_Ui_ReloadToEmuApp", "sRule"), false, m_config, this);
        rule.SetNote(left);
        rule.exec();
    }
    // Programs are handed to the robots after every reload that reaches here, the rule-break path
    // included.
    if (!HandProgramsToRobots())
        f_LoadStrategyMessage();
    // A motor that turns nothing leaves its robot standing: told as the
    // robots are there, and in the score table (in the language shown
    // then).
    ShowRunIdleMotors();

    // The score is reset to one zero per robot: three robots show three zero entries.
    label_Score->setText(ScoreLabelText(std::vector<int>(std::size_t(m_pEmuApp->GetRobotCount()), 0)));
    const bool robots = m_pEmuApp->GetRobotCount() > 0;
    action_Show_Message->setEnabled(robots);
    // The panel reopens only if this reload hid it and robots remain. Because it is hidden at this
    // point, slot_Show_Message_Dialog opens it rather than closing it.
    if (m_bPanelWasShown) {
        m_bPanelWasShown = false;
        if (robots)
            slot_Show_Message_Dialog();
    }
    f_InitFollowActions();
    // Cleared so that the next reload can hide the panel again.
    m_bPanelHiddenOnce = false;
}

// ---- follow menu ---------------------------------------------------------------------------

void CMainDlg::f_InitFollowActions() {
    // The menu owns its actions: clearing it frees them.
    menu_View_Flow->clear();
    // The follow menu is rebuilt after each reload, with one checkable entry per robot, named by
    // the robot's file name. If no robot remains while following, the follow view ends.
    const int robots = m_pEmuApp->GetRobotCount();
    for (int i = 0; i < robots; ++i) {
        auto* action = new QAction(menu_View_Flow);
        action->setCheckable(true);
        // slot_ButtonFollow finds its robot by this index.
        action->setObjectName(QString::number(i));
        action->setText(QFileInfo(QString::fromLocal8Bit(m_pEmuApp->GetRobotFileName(i).c_str())).fileName());
        connect(action, &QAction::triggered, this, &CMainDlg::slot_ButtonFollow);
        menu_View_Flow->addAction(action);
    }
    if (robots == 0 && m_pEmuApp->m_bFollow) {
        f_EndFollowView();
        m_pEmuApp->SetViewPreset(3);
    }
}

// Anything but an action sending the signal is ignored.
void CMainDlg::slot_ButtonFollow() {
    f_ResetEmuAppMouseMode();
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    bool number = false;
    const int index = action->objectName().toInt(&number, 10);
    // A menu left from before a reload may name a robot that has gone.
    CRob* robot = number ? m_pEmuApp->GetRobot(index) : nullptr;
    if (!robot) {
        action->setChecked(false);
        return;
    }
    // f_EndFollowView resets every entry first. This entry is then checked and disabled so it
    // cannot be chosen again while it is followed, and the mouse modes are hidden for the length
    // of the follow.
    f_EndFollowView();
    action->setChecked(true);
    action->setEnabled(false);
    for (QAction* mode : { action_RobotRotate, action_RobotMove, action_RobotDel })
        mode->setVisible(false);
    m_pEmuApp->SetFollowTarget(robot);
    m_pEmuApp->SetViewPreset(4);
}

// ---- robot data panel ---------------------------------------------------------------------------

void CMainDlg::slot_Show_Message_Dialog() {
    // Works as a toggle: a visible panel is hidden, otherwise the robot list is refilled from the
    // current robots and the panel is shown.
    f_ResetEmuAppMouseMode();
    if (m_pRobDataDlg->isVisible()) {
        m_pRobDataDlg->hide();
        m_bPanelPending = false;
        return;
    }
    QComboBox* robots = m_pRobDataDlg->GetComboBox();
    robots->clear();
    for (int i = 0; i < m_pEmuApp->GetRobotCount(); ++i)
        robots->addItem(QFileInfo(QString::fromLocal8Bit(m_pEmuApp->GetRobotFileName(i).c_str())).fileName());
    // At the right edge of the 3-D view, a little below its top.
    const QPoint place
        = mapToGlobal(QPoint(widget_5->width() - m_pRobDataDlg->width() + 20, widget_5->y() + 120));
    m_pRobDataDlg->move(place);
    m_pRobDataDlg->show();
    // The panel closes itself should the robots go.
    m_bPanelPending = true;
}

// The score and time are updated on every call. The panel text is rebuilt only while the panel is
// shown and its choice names a robot that still exists.
void CMainDlg::slot_Complie(std::string output, std::string input) {
    f_UpdateScoreTime();
    if (!IsRobotPanelShown())
        return;
    // The choice may name a robot that a reload took away.
    const int index = RobotPanelIndex();
    if (index < 0 || index >= m_pEmuApp->GetRobotCount())
        return;
    window::RobotDataCaptions captions;
    const TiXmlElement* group = m_config.FindTextNode("CMainDlg", "slot_Complie");
    captions.device = Text(group, "sName");
    captions.port = Text(group, "sName2");
    captions.value = Text(group, "sName3");
    captions.exchanged = Text(group, "sDisplay");
    std::vector<QString> names;
    f_SensorMessage(names);
    // Device names by device type: 1 motor, 2 + k sensor kind k, 12 the
    // coloured light, 13 (where the language has it) the magnet sensor.
    names.resize(std::max<std::size_t>(names.size(), 14));
    captions.motor = names[1];
    captions.light = names[12];
    // Sensor kinds 0 to 9 come from names 2 to 11, and the magnet sensor becomes the eleventh
    // entry.
    for (std::size_t kind = 0; kind < 10; ++kind)
        captions.sensors.push_back(names[kind + 2]);
    captions.sensors.push_back(names[13]);
    // The robot's own motors and lights, with what they hold after the
    // program's last answer: an answer the simulation cannot read changes
    // none of them.
    window::RobotDevices devices;
    // A robot the app cannot return leaves the device lists empty; the text is still built from
    // the program's output and input.
    if (const CRob* robot = m_pEmuApp->GetRobot(index)) {
        for (const auto& motor : robot->GetMotors())
            devices.motors.push_back({ motor->GetPort(), motor->GetValue() });
        for (const auto& light : robot->GetLights())
            devices.lights.push_back({ light->GetPort(), light->GetColorIndex() });
    }
    m_pRobDataDlg->SetText(window::RobotDataText(captions, devices, output, input));
}

// The percentage is passed on as it comes.
void CMainDlg::f_Ui_SetProgress(int percent) {
    if (m_pProgressDlg)
        m_pProgressDlg->SetValue(percent);
}

} // namespace Ui
