/*
 * Builds and tears down the main window. The constructor sets up, in order: the form, menus and
 * tool bars, the emptied working folder and cleared part files, the three pages, the tab and
 * status-bar connections, the frame timer, the parts used only in online or classroom mode, the
 * tool-button style, the texts, the pose validators, the style sheet, which application runs, and
 * the geometry. The destructor stops the frame timer, hides the window, and writes the checked
 * tool-bar style back into the config before saving it. The helpers fill menus and tool bars from
 * action tables, rebuild the Examples menu from the config's example node, embed a scene view in a
 * page's host widget, and map the tab index to a page.
 */
#include "window/CMainDlg.h"

#include "apps/CEmuApp.h"
#include "apps/CPlaApp.h"
#include "apps/CRobApp.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/CUserDefineDlg.h"
#include "foundation/CConfig.h"
#include "foundation/WorkFolder.h"
#include "platform/WholeFile.h"
#include "scene/SceneView.h"
#include "widgets/CExWidget.h"
#include "window/Pictures.h"
#include "window/WindowLog.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

// The window's pictures are compiled into the program.
static void InitWindowPictures() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this wrapper lives at file
    // scope and the constructor calls it.
    Q_INIT_RESOURCE(morvane_icons);
}

namespace Ui {

namespace {

// "example" followed by decimal digits: the example's number, else -1.
int ExampleNumber(const char* elementName) {
    // The whole name must match, and there must be one to nine digits, so toInt cannot overflow an
    // int. For example, "example12" gives 12, while "example", "example1234567890" and "sample3"
    // all give -1.
    const QString name = QString::fromUtf8(elementName);
    // The pattern is static, so it is compiled once and shared by every call.
    static const QRegularExpression pattern(QStringLiteral("^example([0-9]{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

CMainDlg::CMainDlg(CConfig& config)
    : m_config(config)
    , m_pUserDefineDlg(std::make_unique<CUserDefineDlg>(config)) {
    InitWindowPictures();

    m_bMatchRunning = false;

    // Every form widget used below (tabWidget, statusbar, the actions and line edits) exists only
    // after setupUi.
    setupUi(this);
    // The robot page is shown first, which matches the robot application being the only one
    // resumed at the end.
    tabWidget->setCurrentWidget(tab1);

    InitMenuActions();
    InitToolBars();

    // The pages may write into the working folder as they are set up, so it
    // is emptied first (unless another Morvane works in it).
    m_pWorkFolder = std::make_unique<WorkFolder>(config.InProgramDir(QStringLiteral("Temp")));
    // A save that was killed (the process ended from outside, the machine
    // switched off) left its hidden part file beside the file; those in the
    // folders the window saves to go now, a running Morvane's stay.
    for (const char* folder : { "XML", "robot", "playground", "UserModels", "Temp" }) {
        // RemoveStalePartFiles takes a std::string path, so the folder is converted with the file
        // system's encoding rather than as UTF-16.
        const QString path = config.InProgramDir(QString::fromLatin1(folder));
        // A message is logged only when at least one part file was removed.
        if (const int removed = platform::RemoveStalePartFiles(QFile::encodeName(path).toStdString()))
            qCInfo(lcWindow, "Removed %d part files of killed saves from %s", removed, qPrintable(path));
    }

    f_InitRobAppPage();
    f_InitPlaAppPage();
    f_InitEmuAppPage();

    // This is connected only after the pages are built, so the setCurrentWidget call above never
    // reaches slot_TabWidgetChange. The lambda turns the index into the page widget; an index of
    // -1 (no tab) gives a null widget.
    connect(tabWidget, &QTabWidget::currentChanged, this,
        [this](int index) { slot_TabWidgetChange(tabWidget->widget(index)); });
    connect(statusbar, &QStatusBar::messageChanged, this, &CMainDlg::f_Ui_StatusBar_Change);

    // The timer is parented to the window and not started here. PreciseTimer keeps the short
    // interval from being rounded coarsely.
    m_pFrameTimer = new QTimer(this);
    m_pFrameTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pFrameTimer, &QTimer::timeout, this, &CMainDlg::slot_Update);

    if (config.m_nRunMode == RunModeNet) {
        m_bMatchRunning = false;
        m_bMatchTimeOut = false;
        // The label has no parent; addPermanentWidget reparents it into the status bar, which then
        // owns it.
        m_pMatchTimeLabel = new QLabel();
        statusbar->addPermanentWidget(m_pMatchTimeLabel, 0);
        // The window waits for the contest server greyed, and its status bar
        // says what for: that is written as plainly as ever.
        QPalette plain = statusbar->palette();
        // The active text colour is copied into the disabled colour group. A greyed status bar
        // therefore still shows its message in the normal colour.
        plain.setColor(
            QPalette::Disabled, QPalette::WindowText, plain.color(QPalette::Active, QPalette::WindowText));
        statusbar->setPalette(plain);
        // The match clock starts out showing mode 0 and zero minutes.
        f_Ui_StatusBar_ShowMatchTime(0, 0);
        // This timer is created but not started here. It exists only in online mode, so
        // MatchTimer() is null in every other mode.
        m_pMatchTimer = new QTimer(this);
        connect(m_pMatchTimer, &QTimer::timeout, this, &CMainDlg::f_Ui_UpdateMatchTime);
    }
    if (config.m_nRunMode == RunModeClassroom) {
        // The connection is queued, so a lost link is handled after CConfig's own emitting code
        // has returned. Messages, by contrast, arrive directly.
        connect(&config, &CConfig::signal_Disconnect, this, &CMainDlg::slot_Disconnect, Qt::QueuedConnection);
        connect(&config, &CConfig::signal_GetMsg, this, &CMainDlg::slot_GetMsg);
    }
    // The contest signals are wired only when a contest client exists and the mode is online;
    // either one missing leaves them unconnected.
    if (ContestClient* contest = config.Contest(); contest && config.m_nRunMode == RunModeNet) {
        // The login runs after the client's own signal has returned.
        connect(
            contest, &ContestClient::LoginNeeded, this, &CMainDlg::slot_LoginNeeded, Qt::QueuedConnection);
        connect(contest, &ContestClient::MatchEnded, this, &CMainDlg::slot_MatchEnded);
    }

    // The stored option maps to a style: 0 is icons only, 1 is text only, and any other value is
    // icons with text. The destructor writes back 0, 1 or 2 from the checked action, so an option
    // of 5 is saved as 2.
    if (config.m_nWindowOption == 0)
        slot_ToolBarIcon();
    else if (config.m_nWindowOption == 1)
        slot_ToolBarText();
    else
        slot_ToolBarIconText();

    // This selects the brick bar on the robot page and the static-object bar on the playground
    // page.
    ResetModelBars();
    // Texts are applied only after every action, menu and page exists; InitExampleMenu has already
    // set up its own example texts.
    f_Language(true);

    // Coordinates allow an optional minus, then either "1000" or up to three digits with up to two
    // decimals. "-999.99" and "12.5" are accepted, but "1234" and "1000.5" are not. Because the
    // digits may be empty, "", "-" and "." also pass.
    static const QRegularExpression coordinate(QStringLiteral("-?((1000)|([0-9]{0,3}((\\.[0-9]{0,2})?)))"));
    // Angles allow an optional minus, then 300-359 or, in the second branch, up to three digits
    // starting with 0-2, each with up to two decimals. "359.99" and "36" pass, but "360" fails: it
    // does not fit 3[0-5], and the second branch cannot start with 3 and take three digits.
    static const QRegularExpression angle(
        QStringLiteral("-?((3[0-5][0-9]((\\.[0-9]{0,2})?))|([0-2]{0,1}[0-9]{0,2}((\\.[0-9]{0,2})?)))"));
    // The two validators belong to the window and are shared by all twelve pose edits, six on each
    // builder page.
    m_pPosValidator = new QRegularExpressionValidator(coordinate, this);
    m_pTurnValidator = new QRegularExpressionValidator(angle, this);
    QLineEdit* const robPos[3] = { lineEdit_RobPosX, lineEdit_RobPosY, lineEdit_RobPosZ };
    QLineEdit* const robTurn[3] = { lineEdit_RobTurnX, lineEdit_RobTurnY, lineEdit_RobTurnZ };
    QLineEdit* const plaPos[3] = { lineEdit_PlaPosX, lineEdit_PlaPosY, lineEdit_PlaPosZ };
    QLineEdit* const plaTurn[3] = { lineEdit_PlaTurnX, lineEdit_PlaTurnY, lineEdit_PlaTurnZ };
    for (int i = 0; i < 3; ++i) {
        robPos[i]->setValidator(m_pPosValidator);
        robTurn[i]->setValidator(m_pTurnValidator);
        plaPos[i]->setValidator(m_pPosValidator);
        plaTurn[i]->setValidator(m_pTurnValidator);
    }

    // The style sheet is optional. If it cannot be opened, any application-wide style sheet is
    // cleared; if it opens, its bytes are read as Latin-1.
    QFile styleSheet(config.InProgramDir(QStringLiteral("mainForm.qss")));
    if (styleSheet.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromLatin1(styleSheet.readAll()));
    else
        qApp->setStyleSheet(QString());

    mywidget->setFocus(Qt::ActiveWindowFocusReason);

    // Only the robot application runs at first, because the robot tab is current; the other two
    // stay paused until their pages are entered.
    m_pRobApp->Resume();
    m_pPlaApp->Pause();
    m_pEmuApp->Pause();
    // The edit tools follow the selection from the first frame on; until
    // then (a classroom start asks for the teacher's address first) there
    // is nothing selected for them either.
    f_UpdateRobAppEditActions();

    // The screen less a margin, for when the window leaves its maximised
    // state; the form's own size is only its designer's. Set last, so that
    // nothing built above widens it again.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // For a 1920×1080 screen at (0,0), this gives (100,50) and a size of 1720×880, leaving
        // margins of 100 on the left and right and 150 at the bottom.
        const QRect desk = screen->geometry();
        setGeometry(desk.x() + 100, desk.y() + 50, desk.width() - 200, desk.height() - 200);
    }
}

CMainDlg::~CMainDlg() {
    // Stopping the timer first means no frame tick runs slot_Update while the window is being torn
    // down.
    m_pFrameTimer->stop();
    // A window still shown hides here, while the pages' applications live:
    // the focus leaving an edit (a pose box typed into) still applies it.
    // QWidget's own destructor would hide it after they are gone.
    hide();
    // The style saved is whichever style action is checked; if none of the first two is checked,
    // the option becomes 2.
    CConfig& config = m_config;
    if (action_ToolBar_Icon->isChecked())
        config.m_nWindowOption = 0;
    else if (action_ToolBar_Text->isChecked())
        config.m_nWindowOption = 1;
    else
        config.m_nWindowOption = 2;
    // Settings are saved here, so every change the window made to the config is written when the
    // window goes.
    config.SaveSettings();
    // This drops the window's references to the three applications while every other member still
    // exists. It also happens before QObject's destructor deletes the child widgets, including the
    // page views.
    m_pRobApp = nullptr;
    m_pPlaApp = nullptr;
    m_pEmuApp = nullptr;
}

QMenu* CMainDlg::createPopupMenu() {
    return nullptr;
}

void CMainDlg::InitMenuActions() {
    const CConfig& config = m_config;

    // A QActionGroup is exclusive by default, so only one language is checked at a time. The
    // group's triggered signal passes the chosen action to slot_SetLanguage.
    m_pLanguageGroup = new QActionGroup(this);
    connect(m_pLanguageGroup, &QActionGroup::triggered, this, &CMainDlg::slot_SetLanguage);
    for (int i = 0; i < int(config.m_vecLanguage.size()); ++i) {
        auto* action = new QAction(this);
        // The object name is the language's index in m_vecLanguage. With three languages the
        // actions are named "0", "1" and "2", and the one equal to m_nLanguage starts checked.
        action->setObjectName(QString::number(i));
        m_pLanguageGroup->addAction(action);
        menu_internationalization->addAction(action);
        action->setCheckable(true);
        action->setChecked(i == config.m_nLanguage);
        action->setText(QString::fromUtf8(config.m_vecLanguage[size_t(i)].c_str()));
    }

    // Each listed action gets its picture from the compiled-in resources, looked up by file name.
    const std::pair<QAction*, const char*> icons[] = {
        { action_open, "38.png" },
        { action_save, "31.png" },
        { action_new, "34.png" },
        { action_quit, "5.png" },
        { action_ModelRotate_X, "53.png" },
        { action_ModelRotate_Y, "54.png" },
        { action_ModelRotate_Z, "55.png" },
        { action_ModelMove, "47.png" },
        { action_ModelDelete, "44.png" },
        { action_ModelCopy, "40.png" },
        { action_ModelPaste, "41.png" },
        { action_SoftwareHelp, "25.png" },
        { action_DocumentHelp, "29.png" },
        { action_ImportROB, "48.png" },
        { action_FarView, "28.png" },
        { action_NearView, "27.png" },
        { action_Show_Message, "58.png" },
        { action_Top_View, "trace.png" },
        { action_Left_View, "62.png" },
        { action_Front_View, "61.png" },
        { action_Over_View, "42.png" },
        { action_Undo, "Undo.png" },
        { action_Redo, "Redo.png" },
        { action_AllSel, "AllSel.png" },
        // The point-move action is the colour action: "P" picks a colour.
        { action_Color, "56-.png" },
        // Menu commands that would otherwise stand out without a picture.
        { action_saveas, "32.png" },
        { action_PointTurn_X, "49.png" },
        { action_PointTurn_Y, "50.png" },
        { action_PointTurn_Z, "51.png" },
        { action_Return, "45.png" },
        { action_Up3DFile, "63.png" },
        { action_NetMatch, "64.png" },
    };
    for (const auto& [action, file] : icons)
        action->setIcon(WindowPicture(file));

    connect(action_ModelRotate_X, &QAction::triggered, this, &CMainDlg::slot_RotateX);
    connect(action_ModelRotate_Y, &QAction::triggered, this, &CMainDlg::slot_RotateY);
    connect(action_ModelRotate_Z, &QAction::triggered, this, &CMainDlg::slot_RotateZ);
    connect(action_PointTurn_X, &QAction::triggered, this, &CMainDlg::slot_PointTurnX);
    connect(action_PointTurn_Y, &QAction::triggered, this, &CMainDlg::slot_PointTurnY);
    connect(action_PointTurn_Z, &QAction::triggered, this, &CMainDlg::slot_PointTurnZ);
    connect(action_Return, &QAction::triggered, this, &CMainDlg::slot_Return);
    connect(action_ModelMove, &QAction::triggered, this, &CMainDlg::slot_Move);
    connect(action_ModelCopy, &QAction::triggered, this, &CMainDlg::slot_Copy);
    connect(action_ModelPaste, &QAction::triggered, this, &CMainDlg::slot_Paste);
    connect(action_ModelDelete, &QAction::triggered, this, &CMainDlg::slot_Del);
    connect(action_open, &QAction::triggered, this, &CMainDlg::slot_Open);
    connect(action_save, &QAction::triggered, this, &CMainDlg::slot_Save);
    connect(action_saveas, &QAction::triggered, this, &CMainDlg::slot_SaveAs);
    connect(action_new, &QAction::triggered, this, &CMainDlg::slot_New);
    // Quitting goes through close(), so closeEvent runs and can offer to save unsaved work before
    // the window goes.
    connect(action_quit, &QAction::triggered, this, &QWidget::close);
    connect(action_Open_Example, &QAction::triggered, this, &CMainDlg::slot_ExampleFile);
    connect(action_RunRCJ, &QAction::triggered, this, &CMainDlg::slot_RunRCJ);
    connect(action_Show_Message, &QAction::triggered, this, &CMainDlg::slot_Show_Message_Dialog);
    connect(action_SoftwareHelp, &QAction::triggered, this, &CMainDlg::slot_SoftwareHelp);
    connect(action_DocumentHelp, &QAction::triggered, this, &CMainDlg::slot_DocumetHelp);
    connect(action_ImportROB, &QAction::triggered, this, &CMainDlg::slot_LoadToEmuApp);
    connect(action_FarView, &QAction::triggered, this, &CMainDlg::slot_FarView);
    connect(action_NearView, &QAction::triggered, this, &CMainDlg::slot_NearView);
    connect(action_Top_View, &QAction::triggered, this, &CMainDlg::slot_TopView);
    connect(action_Left_View, &QAction::triggered, this, &CMainDlg::slot_LeftView);
    connect(action_Front_View, &QAction::triggered, this, &CMainDlg::slot_FrontView);
    connect(action_Over_View, &QAction::triggered, this, &CMainDlg::slot_OverView);
    connect(action_Undo, &QAction::triggered, this, &CMainDlg::slot_Undo);
    connect(action_Redo, &QAction::triggered, this, &CMainDlg::slot_Redo);
    connect(action_AllSel, &QAction::triggered, this, &CMainDlg::slot_AllSel);
    connect(action_NetMatch, &QAction::triggered, this, &CMainDlg::slot_NetMatch);
    connect(action_Up3DFile, &QAction::triggered, this, &CMainDlg::slot_Up3DFile);

    // Shortcuts are parsed from their portable text form. The single letters fire without a
    // modifier.
    const std::pair<QAction*, const char*> shortcuts[] = {
        { action_Undo, "Ctrl+Z" },
        { action_Redo, "Ctrl+Y" },
        { action_AllSel, "Ctrl+A" },
        { action_ModelRotate_X, "A" },
        { action_ModelRotate_Y, "S" },
        { action_ModelRotate_Z, "D" },
        { action_PointTurn_X, "Q" },
        { action_PointTurn_Y, "W" },
        { action_PointTurn_Z, "E" },
        { action_Return, "R" },
        { action_ModelMove, "M" },
        { action_ModelCopy, "Ctrl+C" },
        { action_ModelPaste, "Ctrl+V" },
        { action_ModelDelete, "Del" },
        { action_open, "Ctrl+O" },
        { action_save, "Ctrl+S" },
        { action_saveas, "Shift+Ctrl+S" },
        { action_new, "Ctrl+N" },
        { action_quit, "Alt+F4" },
        { action_DocumentHelp, "F1" },
        { action_FarView, "+" },
        { action_NearView, "-" },
        { action_Color, "P" },
    };
    for (const auto& [action, keys] : shortcuts)
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));

    // Paste, Undo and Redo start disabled.
    action_ModelPaste->setEnabled(false);
    action_Undo->setEnabled(false);
    action_Redo->setEnabled(false);
    // The online-match command is visible only in online mode, and the result upload only in
    // classroom mode.
    action_NetMatch->setVisible(config.m_nRunMode == RunModeNet);
    action_Up3DFile->setVisible(config.m_nRunMode == RunModeClassroom);
    // The three style actions are made checkable so the destructor can tell which one is checked.
    for (QAction* style : { action_ToolBar_IconAndText, action_ToolBar_Icon, action_ToolBar_Text })
        style->setCheckable(true);

    QFont menuFont = font();
    menuFont.setPointSize(11);
    menubar->setFont(menuFont);

    menu->addAction(action_new);
    menu->addAction(action_open);
    menu->addAction(action_save);
    menu->addAction(action_saveas);
    menu->addSeparator();
    menu->addAction(action_NetMatch);
    menu->addAction(action_Up3DFile);
    menu->addAction(action_RunRCJ);
    menu->addAction(menu_2->menuAction());
    // The example actions are inserted into menu_2, which has already been placed in the File menu
    // above.
    InitExampleMenu();
    menu->addSeparator();
    menu->addAction(action_quit);

    menu_E->addAction(action_ModelCopy);
    menu_E->addAction(action_ModelPaste);
    menu_E->addAction(action_Undo);
    menu_E->addAction(action_Redo);
    menu_E->addAction(action_AllSel);
    menu_E->addSeparator();
    menu_E->addAction(action_User_DefineModel);
    // The rule action is created hidden and has no text yet.
    m_pRuleAction = new QAction(this);
    connect(m_pRuleAction, &QAction::triggered, this, &CMainDlg::slot_Rule);
    m_pRuleAction->setVisible(false);
    menu_E->addAction(m_pRuleAction);
    menu_E->addAction(menu_6->menuAction());
    menu_E->addAction(menu_internationalization->menuAction());

    for (QAction* action : { action_ModelRotate_X, action_ModelRotate_Y, action_ModelRotate_Z,
             action_PointTurn_X, action_PointTurn_Y, action_PointTurn_Z, action_Return, action_Color,
             action_ModelMove, action_ModelDelete, action_RobotRotate, action_RobotMove, action_RobotDel })
        menu_Operator->addAction(action);
    menu_Operator->addAction(menu_Group->menuAction());
    menu_Operator->addSeparator();
    for (QAction* action : { action_Ground_changeMap, action_ImportROB, action_LoadGround, action_LoadRobot,
             action_LoadStrategy, action_Multiplayer_Game })
        menu_Operator->addAction(action);
    menu_Operator->addSeparator();
    menu_Operator->addAction(menu_3DView->menuAction());
    menu_Operator->addAction(action_FarView);
    menu_Operator->addAction(action_NearView);

    menu_Virtual->addAction(action_VirtualStart);
    menu_Virtual->addAction(action_Show_Message);
    menu_Virtual->addSeparator();
    menu_Virtual->addAction(menu_View_Flow->menuAction());
    menu_Virtual->addAction(menu_3->menuAction());

    menu_Help->addAction(action_SoftwareHelp);
    menu_Help->addAction(action_DocumentHelp);
    // The update action goes into the Help menu; SupportAction() also hands it out.
    m_pUpdateAction = new QAction(this);
    connect(m_pUpdateAction, &QAction::triggered, this, &CMainDlg::slot_UpdateSoftware);
    menu_Help->addAction(m_pUpdateAction);

    menu_6->addAction(action_ToolBar_IconAndText);
    menu_6->addAction(action_ToolBar_Icon);
    menu_6->addAction(action_ToolBar_Text);
    for (QAction* action : { action_Top_View, action_Left_View, action_Front_View, action_Over_View })
        menu_3DView->addAction(action);
    menu_Group->addAction(action_Walls);
    menu_Group->addAction(action_Dominoes);
    for (QAction* action : { action_EmuMaxTime, action_FollowHigh, action_SensorEffect })
        menu_3->addAction(action);
}

void CMainDlg::InitToolBars() {
    // Each tool bar gets an object name, which QMainWindow needs in order to tell tool bars apart
    // when saving and restoring its state.
    m_pFileToolBar = addToolBar(QStringLiteral("file"));
    m_pFileToolBar->setObjectName(QStringLiteral("fileToolBar"));
    m_pOperatorToolBar = addToolBar(QStringLiteral("operator"));
    m_pOperatorToolBar->setObjectName(QStringLiteral("operatorToolBar"));
    m_pVirtualToolBar = addToolBar(QStringLiteral("virtual"));
    m_pVirtualToolBar->setObjectName(QStringLiteral("virtualToolBar"));
    for (QToolBar* bar : { m_pFileToolBar, m_pOperatorToolBar, m_pVirtualToolBar })
        bar->setIconSize(QSize(42, 42));

    for (QAction* action : { action_new, action_open, action_save, action_ModelCopy, action_ModelPaste,
             action_Undo, action_Redo, action_AllSel })
        m_pFileToolBar->addAction(action);
    for (QAction* action :
        { action_ModelRotate_X, action_ModelRotate_Y, action_ModelRotate_Z, action_ModelMove,
            action_ModelDelete, action_User_DefineModel, action_ImportROB, action_RobotRotate,
            action_RobotMove, action_RobotDel, action_LoadGround, action_LoadRobot, action_LoadStrategy })
        m_pOperatorToolBar->addAction(action);
    m_pOperatorToolBar->setFocusPolicy(Qt::NoFocus);
    m_pVirtualToolBar->addAction(action_VirtualStart);
    m_pVirtualToolBar->addAction(action_Show_Message);
    // The simulation tool bar starts hidden, while the robot page is shown.
    m_pVirtualToolBar->hide();
}

void CMainDlg::InitExampleMenu() {
    const CConfig& config = m_config;
    // The menu owns the example actions and their separator, so clearing
    // it frees them.
    menu_2->clear();
    // With no example node in the config, the menu holds only the separator and the Open Example
    // command.
    if (const TiXmlElement* examples = config.m_pExampleNode) {
        for (const TiXmlElement* entry = examples->FirstChildElement(); entry;
             entry = entry->NextSiblingElement()) {
            // Elements whose names are not "example" followed by digits are skipped.
            const int number = ExampleNumber(entry->Value());
            if (number < 0)
                continue;
            // Special entries are listed like the others.
            int level = 0;
            // TinyXML leaves level unchanged when the attribute is missing or not an integer, so
            // such an entry counts as level 0.
            entry->QueryIntAttribute("Lv", &level);
            // Entries up to one level above the one reached are listed. With m_nLevel at 2, levels
            // 0 to 3 appear and level 4 is skipped.
            if (level > config.m_nLevel + 1)
                continue;
            auto* action = new QAction(menu_2);
            connect(action, &QAction::triggered, this, &CMainDlg::slot_LoadExample);
            // The action's object name carries the example's number and level, for example "12,3".
            // Its text is set afterwards by f_LanguageExample.
            action->setObjectName(QStringLiteral("%1,%2").arg(number).arg(level));
            menu_2->addAction(action);
        }
    }
    menu_2->addSeparator();
    menu_2->addAction(action_Open_Example);
    f_LanguageExample();
}

void CMainDlg::ResetModelBars() {
    // scrollArea_2 is hidden and the two model bar areas are shown before the default bars are
    // chosen.
    scrollArea_2->hide();
    MyScrollArea1->show();
    MyScrollArea_2->show();
    slot_BrickBrickBar();
    slot_ButtonGroundStatic();
}

scene::SceneView* CMainDlg::EmbedView(CExWidget* host) {
    // The view is parented to the host and added to its layout, so the host must already have a
    // layout; otherwise layout() returns null.
    auto* view = new scene::SceneView(host);
    view->setObjectName(QStringLiteral("DeltaWindow"));
    host->layout()->addWidget(view);
    // The host keeps a reference to the view's graphics window, which is where it posts its wheel
    // events.
    host->SetGraphicsWindow(view->GetOsgViewerGraphicsWindow());
    host->resize(1350, 728);
    // The small minimum size lets the page shrink well below the starting size of 1350×728.
    host->setMinimumSize(10, 10);
    return view;
}

CMainDlg::Page CMainDlg::CurrentPage() const {
    // Pages are found by comparing tab indices, so the result does not depend on the order of the
    // tabs.
    const int current = tabWidget->currentIndex();
    if (current == tabWidget->indexOf(tab1))
        return RobotPage;
    if (current == tabWidget->indexOf(tab2))
        return PlaygroundPage;
    if (current == tabWidget->indexOf(tab3))
        return SimulationPage;
    return NoPage;
}

} // namespace Ui
