// The playground builder page: its set-up, entering it, its texts, the
// per-frame state of its edit actions, objects from the bars and the
// playground's files.

#include "window/CMainDlg.h"

#include "apps/CEmuApp.h"
#include "apps/CPlaApp.h"
#include "apps/CRobApp.h"
#include "dialogs/CRobDataDlg.h"
#include "dialogs/CUserDefineDlg.h"
#include "elements/CAlarm.h"
#include "elements/CCandle.h"
#include "elements/CGeo.h"
#include "elements/CSlope.h"
#include "elements/CTakenObj.h"
#include "elements/CWounded.h"
#include "foundation/CConfig.h"
#include "foundation/SystemReasonText.h"
#include "scene/SceneView.h"
#include "simulation/CEndTrigger.h"
#include "simulation/CObjTrigger.h"
#include "simulation/CPathTrigger.h"
#include "simulation/CPlayground.h"
#include "simulation/CTakenObjTrigger.h"
#include "simulation/GroundPicture.h"
#include "simulation/PlaygroundFile.h"
#include "simulation/SRobThreadData.h"
#include "simulation/ScoreTrigger.h"
#include "simulation/StartTrigger.h"
#include "widgets/CBrickBox.h"
#include "widgets/CExWidget.h"
#include "widgets/CImageViewer.h"
#include "widgets/MyPushButton.h"
#include "window/Pictures.h"
#include "window/WindowLog.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolBar>

namespace Ui {

namespace {

// Reads one attribute of a text group as UTF-8. A null group or a missing attribute gives an empty
// string, so a label whose key is absent is left blank rather than failing.
QString Text(const TiXmlElement* group, const char* key) {
    const char* value = group ? group->Attribute(key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// The object a bar's picture of this kind number stands for, at the size it
// starts with; none for a number that stands for none.
osg::ref_ptr<CModel> MakeBarObject(int kind, const std::string& address, const PartContextPtr& context) {
    // Several solid kinds start as a 15 x 15 x 15 cube. Every trigger kind starts as a flat 22 x
    // 22 x 1 zone.
    const osg::Vec3f cube(15.0f, 15.0f, 15.0f);
    const osg::Vec3f zone(22.0f, 22.0f, 1.0f);
    // The kind number alone picks the class and the starting size. Any number not listed falls to
    // the default and yields a null pointer, which the caller still hands on to the builder.
    switch (kind) {
    case 100:
    case 106:
    case 107:
        return new CSlope(context, address, cube);
    case 101:
        return new CSlope(context, address, osg::Vec3f(20.0f, 20.0f, 5.0f));
    case 111:
        return new CSlope(context, address, osg::Vec3f(20.0f, 20.0f, 1.0f));
    case 102:
        return new CCandle(context, address);
    case 105:
    case 108:
    case 112:
        return new CGeo(context, address, cube);
    case 115:
        return new CGeo(context, address);
    case 113:
        return new CWounded(context, address);
    case 116:
        return new CTakenObj(context, address);
    case 118:
        return new CAlarm(context, address);
    case 103:
        return new StartTrigger(context, address, zone);
    case 104:
        return new CEndTrigger(context, address, zone);
    case 109:
        return new ScoreTrigger(context, address, zone);
    case 110:
        return new CPathTrigger(context, address, zone);
    case 114:
        return new CObjTrigger(context, address, zone);
    case 117:
        return new CTakenObjTrigger(context, address, zone);
    default:
        return nullptr;
    }
}

// QFile::encodeName gives the path in the file system's local 8-bit encoding. Paths with non-ASCII
// characters therefore still name the file on disk once they travel as std::string.
std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

// Runs once to build the page. It creates the builder on its embedded view and builds the three
// object bars. It then wires the page's controls and the builder's signals, and hides what only a
// selection or the page's own entry should show.
void CMainDlg::f_InitPlaAppPage() {
    // The page starts with nothing unsaved and no object panel in use.
    m_bPlaSaved = true;
    m_bPlaPanelLive = false;

    scene::SceneView* view = EmbedView(mygroundwidget);
    // The builder draws into the view embedded in mygroundwidget. Adding it to the frame loop is
    // what lets it receive frames at all.
    m_pPlaApp = new CPlaApp("config.xml", view);
    m_frameLoop.AddApp(m_pPlaApp.get());

    // The bars in the order the page builds them: dynamic, trigger, static.
    const int barOrder[3] = { 1, 2, 0 };
    const char* const barNames[3] = { "modelGroundStatic", "modelGroundDynamic", "modelGroundTrigger" };
    QScrollArea* const barAreas[3]
        = { scrollArea_modelGroundStatic, scrollArea_ModelGroundDynamic, scrollArea_ModelGroundTrigger };
    // The configuration's view groups 3 to 5 are dynamic, trigger, static.
    const int viewGroup[3] = { 5, 3, 4 };
    // All arrays are indexed by bar number: 0 static, 1 dynamic, 2 trigger. For example, bar 1
    // takes view group 3, is named modelGroundDynamic and goes into scrollArea_ModelGroundDynamic.
    for (int bar : barOrder) {
        m_pGroundBars[bar] = new CBrickBox(m_config.m_pViewGroup[viewGroup[bar]], m_config);
        m_pGroundBars[bar]->setObjectName(QLatin1String(barNames[bar]));
        m_pGroundBars[bar]->setGeometry(0, 0, 228, 133);
        barAreas[bar]->setWidget(m_pGroundBars[bar]);
    }
    // This loop runs only after all three bars exist. Every picture in every bar then reports its
    // clicks to slot_AddGroundObject.
    for (CBrickBox* bar : m_pGroundBars) {
        for (CImageViewer* picture : bar->GetPictures())
            connect(picture, &CImageViewer::clicked1, this, &CMainDlg::slot_AddGroundObject);
    }

    action_User_DefineModel->setIcon(WindowPicture("52.png"));

    CPlaApp* app = m_pPlaApp.get();
    // The turn sliders and the position and angle boxes feed the shared edit bodies below. The
    // builder's own signals keep the panel, the status bar and the save flag up to date.
    connect(slider_PlaTurnX, &QSlider::valueChanged, this, &CMainDlg::slot_PlaApp_SliderChangeTurnX);
    connect(slider_PlaTurnY, &QSlider::valueChanged, this, &CMainDlg::slot_PlaApp_SliderChangeTurnY);
    connect(slider_PlaTurnZ, &QSlider::valueChanged, this, &CMainDlg::slot_PlaApp_SliderChangeTurnZ);
    connect(action_User_DefineModel, &QAction::triggered, this, &CMainDlg::slot_User_DefineModel);
    connect(app, &CPlaApp::signal_Ui_SaveFlag, this, &CMainDlg::slot_IsSaved);
    connect(action_Ground_changeMap, &QAction::triggered, this, &CMainDlg::slot_Ground_changeMap);
    connect(XSlider, &QSlider::valueChanged, this, &CMainDlg::slot_XSliderValueChange);
    connect(YSlider, &QSlider::valueChanged, this, &CMainDlg::slot_YSliderValueChange);
    connect(ZSlider, &QSlider::valueChanged, this, &CMainDlg::slot_ZSliderValueChange);
    connect(lineEdit_XSlider, &QLineEdit::editingFinished, this, &CMainDlg::slot_lineEdit_XSliderValueChange);
    connect(lineEdit_YSlider, &QLineEdit::editingFinished, this, &CMainDlg::slot_lineEdit_YSliderValueChange);
    connect(lineEdit_ZSlider, &QLineEdit::editingFinished, this, &CMainDlg::slot_lineEdit_ZSliderValueChange);
    connect(AllSlider, &QSlider::valueChanged, this, &CMainDlg::slot_AllSlider);
    connect(pushButton_ModelGroundStatic, &QPushButton::clicked, this, &CMainDlg::slot_ButtonGroundStatic);
    connect(pushButton_ModelGroundDynamic, &QPushButton::clicked, this, &CMainDlg::slot_ButtonGroundDynamic);
    connect(pushButton_ModelGroundTrigger, &QPushButton::clicked, this, &CMainDlg::slot_ButtonGroundTrigger);
    connect(pushButton_ModelGroundSetSize, &QPushButton::clicked, this, &CMainDlg::slot_ButtonGroundSetSize);
    connect(app, &CPlaApp::signal_Ui_Set, this, &CMainDlg::slot_Set);
    connect(app, &CPlaApp::signal_Ui_NoSel, this, &CMainDlg::slot_NoSel);
    // slot_Ui_StatusBar_ShowObjName is overloaded, so qOverload picks the version taking a
    // std::string pointer to match the signal.
    connect(app, &CPlaApp::signal_Ui_StatusBar_ShowObjName, this,
        qOverload<std::string*>(&CMainDlg::slot_Ui_StatusBar_ShowObjName));
    connect(app, &CPlaApp::signal_Ui_StatusBar_ShowObjL, this, &CMainDlg::f_Ui_StatusBar_ShowObjL);
    connect(mygroundwidget, &CExWidget::signal_Ui_Key, this, &CMainDlg::slot_Key);
    connect(app, &CPlaApp::signal_Ui_StepChange, this, &CMainDlg::slot_StepChange);
    connect(radioButton_AllIn, &QRadioButton::clicked, this, &CMainDlg::slot_RadioButtonAllIn);
    connect(radioButton_In, &QRadioButton::clicked, this, &CMainDlg::slot_RadioButtonIn);
    connect(radioButton_Leave, &QRadioButton::clicked, this, &CMainDlg::slot_RadioLeave);
    connect(lineEdit_PlaObjScore, &QLineEdit::editingFinished, this, &CMainDlg::slot_SetScore);
    connect(lineEdit_PlaPosX, &QLineEdit::editingFinished, this, &CMainDlg::slot_PlaApp_ChangePosX);
    connect(lineEdit_PlaPosY, &QLineEdit::editingFinished, this, &CMainDlg::slot_PlaApp_ChangePosY);
    connect(lineEdit_PlaPosZ, &QLineEdit::editingFinished, this, &CMainDlg::slot_PlaApp_ChangePosZ);
    connect(lineEdit_PlaTurnX, &QLineEdit::editingFinished, this, &CMainDlg::slot_PlaApp_ChangeTurnX);
    connect(lineEdit_PlaTurnY, &QLineEdit::editingFinished, this, &CMainDlg::slot_PlaApp_ChangeTurnY);
    connect(lineEdit_PlaTurnZ, &QLineEdit::editingFinished, this, &CMainDlg::slot_PlaApp_ChangeTurnZ);
    connect(action_Walls, &QAction::triggered, this, &CMainDlg::slot_ButtonWalls);
    connect(action_Dominoes, &QAction::triggered, this, &CMainDlg::slot_ButtonDominoes);
    connect(checkBox_Astronaut, &QCheckBox::stateChanged, this, &CMainDlg::slot_Astronaut);
    connect(checkBox_RedAstronaut, &QCheckBox::stateChanged, this, &CMainDlg::slot_RedAstronaut);
    connect(checkBox_YellowAstronaut, &QCheckBox::stateChanged, this, &CMainDlg::slot_YellowAstronaut);
    connect(checkBox_BlueAstronaut, &QCheckBox::stateChanged, this, &CMainDlg::slot_BlueAstronaut);
    connect(pushButton_PlaObjModels, &QPushButton::clicked, this, &CMainDlg::slot_ButtonGEO);
    connect(lineEdit_PlaObjName, &QLineEdit::editingFinished, this, &CMainDlg::slot_SetName);
    connect(checkBox_Take, &QCheckBox::stateChanged, this, &CMainDlg::slot_Take);
    connect(checkBox_Only, &QCheckBox::stateChanged, this, &CMainDlg::slot_Only);
    // Models made in the user-defined dialog arrive as file paths and go through the folder check
    // in slot_IveToGround.
    connect(m_pUserDefineDlg.get(), &CUserDefineDlg::signal_ToGround, this, &CMainDlg::slot_IveToGround);

    // These stay hidden here. f_EnterPlaAppPage shows the map action, the user model action and
    // the group menu again when the page is entered.
    action_Ground_changeMap->setVisible(false);
    widget_SetSize->hide();
    groupBox_PlaObj->hide();
    groupBox_PlaPos->hide();
    action_User_DefineModel->setVisible(false);
    menu_Group->menuAction()->setVisible(false);
    action_Ground_changeMap->setIcon(WindowPicture("39.png"));

    groupBox3->setTitle(QStringLiteral("X"));
    groupBox_YSlider->setTitle(QStringLiteral("Y"));
    groupBox_ZSlider->setTitle(QStringLiteral("Z"));
    // The side buttons are made checkable so that ShowOnePanel can keep exactly the chosen one
    // pressed. The static bar's button starts pressed.
    for (MyPushButton* button : { pushButton_ModelGroundStatic, pushButton_ModelGroundDynamic,
             pushButton_ModelGroundTrigger, pushButton_ModelGroundSetSize }) {
        button->setMinimumSize(30, 110);
        button->setMaximumSize(30, 110);
        button->setCheckable(true);
    }
    for (QGroupBox* box : { groupBox3, groupBox_YSlider, groupBox_ZSlider })
        box->setMinimumSize(162, 56);
    for (QLineEdit* edit : { lineEdit_XSlider, lineEdit_YSlider, lineEdit_ZSlider })
        edit->setMaximumWidth(50);
    // The three size sliders share a range of 1 to 256. AllSlider gets no range here.
    for (QSlider* slider : { XSlider, YSlider, ZSlider })
        slider->setRange(1, 256);
    AllSlider->setMaximumSize(21, 182);
    pushButton_ModelGroundStatic->setChecked(true);
}

// Each time the page is shown, this settles which scene runs, then which tool bars and actions
// belong to this page.
void CMainDlg::f_EnterPlaAppPage() {
    // The robot page's own warning goes with it.
    m_pIdleMotorsLabel->hide();
    // The simulation's robot panel belongs to its page alone.
    if (IsRobotPanelShown()) {
        m_bPanelWasShown = false;
        m_pRobDataDlg->hide();
    }
    // If a run is going, slot_VirtualStart is called with m_bPageSwitch raised for just that call,
    // so it can tell this call from a press of its own button. The flag is lowered at once
    // afterwards.
    if (m_bEmuRunning) {
        m_bPageSwitch = true;
        slot_VirtualStart();
        m_bPageSwitch = false;
    }
    // A stopped run leaves its scene running until something pauses it: the
    // simulation, like the robot builder, rests while this page is shown.
    m_pEmuApp->Pause();
    m_pRobApp->Pause();
    m_pPlaApp->Resume();

    m_pFileToolBar->show();
    m_pOperatorToolBar->show();
    m_pVirtualToolBar->hide();
    action_ImportROB->setStatusTip(m_sPlaStatusText);
    // Refreshes the object count, and the null name clears any object name left in the status bar.
    m_pPlaApp->ShowObjCount();
    slot_Ui_StatusBar_ShowObjName(nullptr);

    // These are the shared file and edit actions that this builder uses.
    for (QAction* action : { action_open, action_save, action_saveas, action_new, action_ModelMove,
             action_ModelDelete, action_ImportROB, action_ModelRotate_X, action_ModelRotate_Y,
             action_ModelRotate_Z, action_PointTurn_X, action_PointTurn_Y, action_PointTurn_Z, action_Return,
             action_ModelCopy, action_ModelPaste, action_Ground_changeMap, action_AllSel })
        action->setVisible(true);
    // Each builder pastes from its own clipboard: what the robot page copied
    // is nothing to paste here.
    action_ModelPaste->setEnabled(!m_pPlaApp->GetEditState().m_vecClipboard.empty());
    // These are the robot and simulation actions, which have no meaning while the playground is
    // edited.
    for (QAction* action : { action_LoadGround, action_LoadRobot, action_LoadStrategy, action_RobotRotate,
             action_RobotMove, action_RobotDel, menu_Virtual->menuAction(), action_Multiplayer_Game,
             m_pGridAction, m_pCaptureAction, m_pFastCaptureAction, m_pSetUpShowAction, action_Color })
        action->setVisible(false);
    for (QAction* action :
        { action_User_DefineModel, menu_Group->menuAction(), m_pRuleAction, action_Undo, action_Redo })
        action->setVisible(true);
    // Brings the step-dependent state up to date now, rather than waiting for the builder's next
    // step signal.
    slot_StepChange();
}

// The bars and the object count are re-texted before the text group is looked up. They change
// language even when the configuration lacks the group, while the early return leaves every other
// text as it was.
void CMainDlg::f_LanguagePlaApp() {
    for (CBrickBox* bar : m_pGroundBars)
        bar->f_Language();
    m_pPlaApp->ShowObjCount();
    const CConfig& config = m_config;
    const TiXmlElement* group = config.FindTextNode("CMainDlg", "f_LanguagePlaApp");
    if (!group)
        return;
    // One text serves as the action's text, icon text and tool tip. Only the status tip has a key
    // of its own.
    const QString changeImage = Text(group, "sChangeImage");
    action_Ground_changeMap->setText(changeImage);
    action_Ground_changeMap->setIconText(changeImage);
    action_Ground_changeMap->setToolTip(changeImage);
    action_Ground_changeMap->setStatusTip(Text(group, "sStatus_ChangeImage"));
    label_PlaObjName->setText(Text(group, "sName"));
    const std::pair<QAbstractButton*, const char*> buttons[] = {
        { radioButton_AllIn, "sAll_In" },
        { radioButton_In, "sIn" },
        { radioButton_Leave, "sLeave" },
        { pushButton_PlaObjModels, "sGEO" },
        { checkBox_Take, "sTake" },
        { checkBox_Only, "sOnly" },
    };
    // Each button's label doubles as its status tip, read from the same key.
    for (const auto& [button, key] : buttons) {
        button->setText(Text(group, key));
        button->setStatusTip(Text(group, key));
    }
    // A zone's mode is told by one word; what it does (and that a Leave zone
    // no robot starts in acts in the first frame) is in its tool tip.
    const std::pair<QAbstractButton*, const char*> modeHints[] = {
        { radioButton_AllIn, "sTip_All_In" },
        { radioButton_In, "sTip_In" },
        { radioButton_Leave, "sTip_Leave" },
    };
    for (const auto& [button, key] : modeHints)
        button->setToolTip(Text(group, key));
    label_PlaObjScore->setText(Text(group, "sScore"));
    const QString defineBrick = Text(group, "sDefineBrick");
    action_User_DefineModel->setText(defineBrick);
    action_User_DefineModel->setIconText(defineBrick);
    action_User_DefineModel->setToolTip(defineBrick);
    action_User_DefineModel->setStatusTip(defineBrick);
    menu_Group->setTitle(Text(group, "sGroup"));
    // The pairs are built in place. The first element's explicit type fixes the type of the
    // initializer list.
    for (const auto& [action, key] :
        { std::pair<QAction*, const char*> { action_Walls, "sWalls" }, { action_Dominoes, "sDominoes" } }) {
        action->setText(Text(group, key));
        action->setStatusTip(Text(group, key));
    }
    const std::pair<QCheckBox*, const char*> astronauts[] = {
        { checkBox_Astronaut, "sAstronaut" },
        { checkBox_RedAstronaut, "sRedAstronaut" },
        { checkBox_YellowAstronaut, "sYellowAstronaut" },
        { checkBox_BlueAstronaut, "sBlueAstronaut" },
    };
    for (const auto& [box, key] : astronauts)
        box->setText(Text(group, key));
    m_pRuleAction->setText(Text(group, "sRule"));

    // Each side button has one key for its text and another for its status tip.
    ApplySideButtonTexts(group,
        {
            { pushButton_ModelGroundStatic, "sStatic", "sStatus_Static" },
            { pushButton_ModelGroundDynamic, "sDynamic", "sStatus_Dynamic" },
            { pushButton_ModelGroundTrigger, "sTrigger", "sStatus_Trigger" },
            { pushButton_ModelGroundSetSize, "sSetSize", "sStatus_SetSize" },
        });
}

// Because the panel's current visibility is compared first, the panel is only filled or emptied
// when the wish changes, not on every call.
void CMainDlg::f_UpdatePlaAppEditActions() {
    // The panel follows the choice, however it was made (a click of either
    // button, a rectangle, a command): filled for one object at rest, behind
    // the object bars when they are shown; empty while the object is picked
    // up or turned with the pointer, where it would show where it was.
    const bool wanted = PlaPanelWanted();
    if (wanted && groupBox_PlaPos->isHidden())
        f_ShowPlaAppObjectPanel(false);
    else if (!wanted && !groupBox_PlaPos->isHidden())
        HidePlaPanel();
    // The listed actions need at least one selected object. Paste, Select All, Undo and Redo are
    // not touched here; paste follows the clipboard in f_EnterPlaAppPage.
    const bool any = m_pPlaApp->HasSel();
    for (QAction* action : { action_ModelRotate_X, action_ModelRotate_Y, action_ModelRotate_Z,
             action_PointTurn_X, action_PointTurn_Y, action_PointTurn_Z, action_Return, action_ModelMove,
             action_ModelDelete, action_ModelCopy })
        action->setEnabled(any);
}

// The side bar works like radio buttons: one panel at a time.
namespace {

// The others are unchecked first, then the chosen button is checked. A checkable button toggles
// itself before it emits clicked, so clicking the bar already shown would uncheck it;
// setChecked(true) presses it again and the same panel stays up.
void ShowOnePanel(MyPushButton* chosen, QScrollArea* shown,
    const std::initializer_list<MyPushButton*>& others, const std::initializer_list<QScrollArea*>& hidden) {
    for (MyPushButton* button : others)
        button->setChecked(false);
    for (QScrollArea* area : hidden)
        area->hide();
    chosen->setChecked(true);
    shown->show();
}

} // namespace

// Each of the four slots names its own button and area, with the other three as the ones to
// release and hide.
void CMainDlg::slot_ButtonGroundStatic() {
    ShowOnePanel(pushButton_ModelGroundStatic, scrollArea_modelGroundStatic,
        { pushButton_ModelGroundDynamic, pushButton_ModelGroundTrigger, pushButton_ModelGroundSetSize },
        { scrollArea_ModelGroundDynamic, scrollArea_ModelGroundTrigger, scrollArea_ModelGroundSetSize });
}

void CMainDlg::slot_ButtonGroundDynamic() {
    ShowOnePanel(pushButton_ModelGroundDynamic, scrollArea_ModelGroundDynamic,
        { pushButton_ModelGroundStatic, pushButton_ModelGroundTrigger, pushButton_ModelGroundSetSize },
        { scrollArea_modelGroundStatic, scrollArea_ModelGroundTrigger, scrollArea_ModelGroundSetSize });
}

void CMainDlg::slot_ButtonGroundTrigger() {
    ShowOnePanel(pushButton_ModelGroundTrigger, scrollArea_ModelGroundTrigger,
        { pushButton_ModelGroundStatic, pushButton_ModelGroundDynamic, pushButton_ModelGroundSetSize },
        { scrollArea_modelGroundStatic, scrollArea_ModelGroundDynamic, scrollArea_ModelGroundSetSize });
}

void CMainDlg::slot_ButtonGroundSetSize() {
    ShowOnePanel(pushButton_ModelGroundSetSize, scrollArea_ModelGroundSetSize,
        { pushButton_ModelGroundStatic, pushButton_ModelGroundDynamic, pushButton_ModelGroundTrigger },
        { scrollArea_modelGroundStatic, scrollArea_ModelGroundDynamic, scrollArea_ModelGroundTrigger });
}

// The position and angle boxes share their bodies with the robot page.
void CMainDlg::slot_PlaApp_ChangePosX() {
    // Indexes 0 to 2 are the X, Y and Z position boxes and 3 to 5 the X, Y and Z angle boxes. For
    // example, slot_PlaApp_ChangeTurnY passes 4.
    ApplyPosTurnEdit(0);
}

void CMainDlg::slot_PlaApp_ChangePosY() {
    ApplyPosTurnEdit(1);
}

void CMainDlg::slot_PlaApp_ChangePosZ() {
    ApplyPosTurnEdit(2);
}

void CMainDlg::slot_PlaApp_ChangeTurnX() {
    ApplyPosTurnEdit(3);
}

void CMainDlg::slot_PlaApp_ChangeTurnY() {
    ApplyPosTurnEdit(4);
}

void CMainDlg::slot_PlaApp_ChangeTurnZ() {
    ApplyPosTurnEdit(5);
}

// Only the angles have sliders, so these use indexes 3 to 5 and pass the slider value unchanged.
void CMainDlg::slot_PlaApp_SliderChangeTurnX(int value) {
    ApplyTurnSlider(3, value);
}

void CMainDlg::slot_PlaApp_SliderChangeTurnY(int value) {
    ApplyTurnSlider(4, value);
}

void CMainDlg::slot_PlaApp_SliderChangeTurnZ(int value) {
    ApplyTurnSlider(5, value);
}

// ---- objects from the bars and the user's models ----------------------------------

void CMainDlg::slot_AddGroundObject(std::string name, int kind, osg::Vec4) {
    // Whatever the builder makes of it, the playground is asked about before
    // it is dropped.
    m_bPlaSaved = false;
    // The builder is put in move mode before the new object is added.
    m_pPlaApp->SetMouseModeMove();
    // The picture's name is the model address, and its kind number picks the class and starting
    // size in MakeBarObject.
    osg::ref_ptr<CModel> object = MakeBarObject(kind, name, m_pPlaApp->GetPartContext());
    m_pPlaApp->AddObject(object.get());
    // Focus goes back to the playground view, so keys reach it through signal_Ui_Key rather than
    // the bar that was just clicked.
    mygroundwidget->setFocus(Qt::ActiveWindowFocusReason);
}

void CMainDlg::slot_IveToGround(QString path) {
    // A playground file names its models below the program folder, where
    // the library lies: an address from anywhere else would make the saved
    // file unreadable, here and on every other computer.
    const QString address = QDir(m_config.ProgramDir()).relativeFilePath(path);
    if (QDir::isAbsolutePath(address) || address.startsWith(QLatin1String("../"))
        || address == QLatin1String("..")) {
        qCWarning(
            lcWindow, "The model %s lies outside the program folder and is not placed", qPrintable(path));
        return;
    }
    // A user model is always placed as a CSlope with the constructor's own size, under its
    // folder-relative address.
    osg::ref_ptr<CModel> object = new CSlope(m_pPlaApp->GetPartContext(), LocalPath(address));
    m_pPlaApp->AddObject(object.get());
}

// Exec runs the dialog. Its models arrive through signal_ToGround.
void CMainDlg::slot_User_DefineModel() {
    m_pUserDefineDlg->Exec();
}

// ---- the playground's files ---------------------------------------------------------------

bool CMainDlg::SavePlayground(const std::string& path) {
    // The second argument chooses the direction: false saves and true loads. The page's flag is
    // taken from the builder's clean state rather than from the result, so a failed save leaves it
    // reflecting what the builder still holds.
    const bool saved = m_pPlaApp->LoadOrSaveFile(path, false);
    // The builder tells the page only while the page is shown.
    m_bPlaSaved = m_pPlaApp->GetEditState().m_bClean;
    return saved;
}

bool CMainDlg::LoadPlayground(const std::string& path) {
    // The saved flag is taken from the builder's clean state whether or not the load succeeded.
    const bool loaded = m_pPlaApp->LoadOrSaveFile(path, true);
    m_bPlaSaved = m_pPlaApp->GetEditState().m_bClean;
    return loaded;
}

// The simulation flag chooses whose refusal is explained: the playground loaded in the simulation,
// or the builder's last file. Fault::None breaks out to an empty string.
QString CMainDlg::PlaygroundRefusalText(bool simulation) const {
    using Fault = PlaygroundFile::Fault;
    const PlaygroundFile::Refusal& refusal
        = simulation ? m_pEmuApp->GetPlayground()->GetLoadRefusal() : m_pPlaApp->GetFileRefusal();
    const QString place = QString::fromStdString(refusal.place);
    const auto text = [&](const char* key) { return m_config.GetText("CMainDlg", "f_SaveMapMessage", key); };
    // Limits are written as the documents write them.
    const QLocale numbers(QLocale::English);
    switch (refusal.fault) {
    case Fault::None:
        break;
    case Fault::Unreadable:
        // When the system reported an error number, its reason is added. Otherwise a plain text
        // without a reason is used.
        return refusal.systemError != 0
            ? text("sUnreadableWhy").arg(SystemReasonText(m_config, refusal.systemError))
            : text("sUnreadable");
    case Fault::TooLarge:
        // Shifting right by 20 divides by 1048576, so the byte limit is shown in whole mebibytes,
        // rounded down.
        return text("sTooLarge").arg(PlaygroundFile::kMaxFileSize >> 20);
    case Fault::NotAPlayground:
        return text("sNotPlayground");
    case Fault::WrongType:
        return text("sWrongType").arg(place);
    case Fault::OutOfRange:
        return text("sOutOfRange").arg(place);
    case Fault::UnsafeAddress:
        return text("sUnsafeAddress").arg(place);
    case Fault::Assignments:
        return text("sAssignments").arg(place);
    case Fault::UnknownKind:
        return text("sUnknownKind").arg(place);
    case Fault::TooManyObjects:
        // The English locale puts group separators into the limit; 10000, for instance, shows as
        // 10,000.
        return text("sTooManyObjects").arg(numbers.toString(PlaygroundFile::kMaxObjects));
    case Fault::NoPicture:
        return text("sNoPicture");
    case Fault::PictureSize:
        return text("sPictureSize").arg(place, numbers.toString(GroundPicture::kSide));
    case Fault::PictureNotStored:
        // Here the place is a file path, so it is decoded from the local 8-bit encoding. The other
        // places are read as UTF-8 by fromStdString.
        return text("sPictureNotStored").arg(QString::fromLocal8Bit(refusal.place.c_str()));
    }
    return QString();
}

// An error number of 0 gives an empty string, so the caller's message then carries no system
// reason.
QString CMainDlg::PlaygroundSaveFailure() const {
    const int error = m_pPlaApp->GetFileSystemError();
    if (error == 0)
        return QString();
    return m_config.GetText("CMainDlg", "f_SaveMapMessage", "sSystem").arg(SystemReasonText(m_config, error));
}

// The builder's playground is handed to the simulation through a copy at a fixed file in the
// program folder. The copy must be saved and accepted; only then is it named as the simulation's
// playground and that page shown. Both failures return false, but only the failed save shows a
// message here.
bool CMainDlg::HandPlaygroundOver() {
    const QString copy = m_config.InProgramDir(QString::fromLatin1(PlaygroundFile::kHandOverFile));
    // A copy: the playground in the builder is no more saved than before.
    if (!m_pPlaApp->SaveCopy(LocalPath(copy))) {
        f_SaveMapMessage(false, false, copy, PlaygroundSaveFailure());
        return false;
    }
    if (!AcceptsMatchPlaygroundFile(copy))
        return false;
    // The simulation's playground path is set to the copy before the tab changes and before
    // f_EmuAppRefresh runs.
    m_pEmuApp->GetLoadBlock()->m_strPlaygroundFile = LocalPath(copy);
    tabWidget->setCurrentWidget(tab3);
    f_EmuAppRefresh();
    return true;
}

} // namespace Ui
