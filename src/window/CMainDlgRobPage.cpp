// The robot builder page: its set-up, entering it, its texts, the
// per-frame state of its edit actions, parts from the bars, pictures and
// the assembly show.

#include "window/CMainDlg.h"

#include "apps/CEmuApp.h"
#include "apps/CPlaApp.h"
#include "apps/CRobApp.h"
#include "dialogs/CRobDataDlg.h"
#include "elements/CBrick.h"
#include "elements/CModel.h"
#include "foundation/CConfig.h"
#include "scene/SceneView.h"
#include "simulation/CSensor.h"
#include "simulation/RobotPartFactory.h"
#include "widgets/CBrickBox.h"
#include "widgets/CExWidget.h"
#include "widgets/CImageViewer.h"
#include "widgets/MyPushButton.h"
#include "window/PortLabels.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>

namespace Ui {

namespace {

QString Text(const TiXmlElement* group, const char* key) {
    const char* value = group ? group->Attribute(key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// The part a bar's picture of this kind number stands for: 0 control unit, 1
// brick (in the bar's colour), 2 wheel, 3 motor, 10 to 19 the sensor kinds 0
// to 9, 20 coloured light, 21 magnet sensor; none for any other number.
osg::ref_ptr<CModel> MakeBarPart(
    int kind, const std::string& address, const osg::Vec4& colour, const PartContextPtr& context, bool isE) {
    constexpr int kFirstSensor = 10;
    switch (kind) {
    case 0:
        return MakeRobotPart(ModelTypeRcu, 0, context, address, isE);
    case 1:
        return new CBrick(context, address, colour);
    case 2:
        return MakeRobotPart(ModelTypeWheel, 0, context, address, isE);
    case 3:
        return MakeRobotPart(ModelTypeMotor, 0, context, address, isE);
    case 20:
        return MakeRobotPart(ModelTypeColoredLight, 0, context, address, isE);
    case 21:
        return MakeRobotPart(ModelTypeSensor, SensorKindMagnet, context, address, isE);
    default:
        if (kind >= kFirstSensor && kind <= kFirstSensor + SensorKindLife)
            return MakeRobotPart(ModelTypeSensor, kind - kFirstSensor, context, address, isE);
        return nullptr;
    }
}

} // namespace

void CMainDlg::f_InitRobAppPage() {
    m_bRobSaved = true;
    m_bRobToEmuPending = false;
    m_bRobOpenAfterSave = false;
    m_bRobNewAfterSave = false;
    m_bPlaToEmuPending = false;

    scene::SceneView* view = EmbedView(mywidget);
    m_pRobApp = new CRobApp("config.xml", view);
    m_frameLoop.AddApp(m_pRobApp.get());

    m_pGridAction = new QAction(this);
    connect(m_pGridAction, &QAction::triggered, this, &CMainDlg::slot_Img_RobApp);
    m_pGridAction->setCheckable(true);
    menu_Operator->addAction(m_pGridAction);
    m_pCaptureAction = new QAction(this);
    connect(m_pCaptureAction, &QAction::triggered, this, &CMainDlg::slot_GetImg_RobApp);
    menu_Operator->addAction(m_pCaptureAction);
    m_pFastCaptureAction = new QAction(this);
    connect(m_pFastCaptureAction, &QAction::triggered, this, &CMainDlg::slot_FastImg_RobApp);
    m_pFastCaptureAction->setCheckable(true);
    m_pFastCaptureAction->setVisible(false);
    menu_Operator->addAction(m_pFastCaptureAction);
    m_pSetUpShowAction = new QAction(this);
    connect(m_pSetUpShowAction, &QAction::triggered, this, &CMainDlg::slot_ShowSetUp_RobApp);
    m_pSetUpShowAction->setCheckable(true);
    menu_Operator->addAction(m_pSetUpShowAction);
    // The grid shows from the start.
    m_pGridAction->setChecked(true);

    const char* const barNames[3] = { "modelBrick", "modelWheel", "modelSenRcu" };
    QScrollArea* const barAreas[3] = { scrollArea_ModelBrick, scrollArea_ModelWheel, scrollArea_ModelSenRcu };
    for (int i = 0; i < 3; ++i) {
        m_pRobotBars[i] = new CBrickBox(m_config.m_pViewGroup[i], m_config);
        m_pRobotBars[i]->setObjectName(QLatin1String(barNames[i]));
        m_pRobotBars[i]->setGeometry(0, 0, 228, 133);
        barAreas[i]->setWidget(m_pRobotBars[i]);
    }
    for (CBrickBox* bar : m_pRobotBars) {
        for (CImageViewer* picture : bar->GetPictures())
            connect(picture, &CImageViewer::clicked1, this, &CMainDlg::slot_AddObjRobApp);
    }

    CRobApp* app = m_pRobApp.get();
    connect(slider_RobTurnX, &QSlider::valueChanged, this, &CMainDlg::slot_RobApp_SliderChangeTurnX);
    connect(slider_RobTurnY, &QSlider::valueChanged, this, &CMainDlg::slot_RobApp_SliderChangeTurnY);
    connect(slider_RobTurnZ, &QSlider::valueChanged, this, &CMainDlg::slot_RobApp_SliderChangeTurnZ);
    connect(app, &CRobApp::signal_Ui_RobAppToEmuApp, this, &CMainDlg::slot_LoadToEmuAppEnd);
    connect(app, &CRobApp::signal_Ui_RobAppOpenFile, this, &CMainDlg::slot_Open);
    connect(app, &CRobApp::signal_Ui_RobAppNew, this, &CMainDlg::slot_New);
    connect(mywidget, &CExWidget::signal_Ui_Key, this, &CMainDlg::slot_Key);
    connect(app, &CRobApp::signal_Ui_SetProgress, this, &CMainDlg::f_Ui_SetProgress);
    connect(treeWidget, &QTreeWidget::itemClicked, this, &CMainDlg::f_Ui_SelTreeToObj);
    connect(app, &CRobApp::signal_Ui_UpdatePort, this, &CMainDlg::f_Ui_UpdatePort);
    connect(app, &CRobApp::signal_Ui_Set, this, &CMainDlg::slot_Set);
    connect(app, &CRobApp::signal_Ui_NoSel, this, &CMainDlg::slot_NoSel);
    connect(app, &CRobApp::signal_Ui_StepChange, this, &CMainDlg::slot_StepChange);
    connect(app, &CRobApp::signal_Ui_SaveFlag, this, &CMainDlg::slot_IsSaved);
    connect(app, &CRobApp::signal_Ui_RobotLoaded, this, &CMainDlg::slot_RobotLoaded);
    connect(app, &CRobApp::signal_Ui_RobotSaved, this, [this] {
        // The file just written is the robot's own from now on.
        m_sRobFile = m_pRobApp->GetEditState().m_strRobotFile;
        m_sRobStatusText = QFile::decodeName(QByteArray::fromStdString(m_sRobFile));
        if (CurrentPage() == RobotPage)
            ShowFileStatusTip(m_sRobStatusText);
        ShowSavedMessage(true, m_sRobStatusText);
        TellIdleMotorsSaved();
    });
    connect(app, &CRobApp::signal_Ui_RobotNotSaved, this, [this] {
        // A save refused ends what it was for: the hand-over or the example
        // waiting for it is given up, so that a later save does not take it
        // up as its own.
        m_bRobToEmuPending = false;
        m_pendingExample.reset();
    });
    // Whatever changed the robot may have joined a wheel or let one go: it
    // is told with the part count.
    connect(app, &CRobApp::signal_Ui_StatusBar_ShowObjL, this, &CMainDlg::f_ShowIdleMotors);
    connect(app, &CRobApp::signal_Ui_UpdatePort, this, &CMainDlg::f_ShowIdleMotors);
    m_pIdleMotorsLabel = new QLabel(this);
    m_pIdleMotorsLabel->setObjectName(QStringLiteral("label_IdleMotors"));
    m_pIdleMotorsLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_pIdleMotorsLabel->hide();
    statusbar->insertPermanentWidget(0, m_pIdleMotorsLabel);
    connect(statusbar, &QStatusBar::messageChanged, this, &CMainDlg::ScheduleIdleMotorsFit);
    connect(pushButton_ClearPort, &QPushButton::clicked, this, &CMainDlg::slot_ClearPort);
    connect(pushButton_ModelBrick, &QPushButton::clicked, this, &CMainDlg::slot_BrickBrickBar);
    connect(pushButton_ModelWheel, &QPushButton::clicked, this, &CMainDlg::slot_WheelBrickBar);
    connect(pushButton_ModelSenRcu, &QPushButton::clicked, this, &CMainDlg::slot_SensorBrickBar);
    connect(pushButton_PortSet, &QPushButton::clicked, this, &CMainDlg::slot_ButtonPortSet);
    connect(app, &CRobApp::signal_Ui_StatusBar_ShowObjName, this,
        qOverload<std::string*>(&CMainDlg::slot_Ui_StatusBar_ShowObjName));
    connect(app, &CRobApp::signal_Ui_StatusBar_ShowObjL, this, &CMainDlg::f_Ui_StatusBar_ShowObjL);
    // Why a part was not joined where the pointer carries it: at the
    // pointer, where the student looks, wrapped whole (the status bar's line
    // has no room for it beside the idle motors).
    connect(app, &CRobApp::signal_Ui_ShowTip, this,
        [this](const QString& tip) { QToolTip::showText(QCursor::pos(), tip, mywidget); });
    connect(checkBox_Opposite, &QCheckBox::stateChanged, this, &CMainDlg::slot_Opposite_RobApp);
    connect(comboBox_PartPort, &QComboBox::currentIndexChanged, this, &CMainDlg::slot_Port_RobApp);
    connect(lineEdit_RobPosX, &QLineEdit::editingFinished, this, &CMainDlg::slot_RobApp_ChangePosX);
    connect(lineEdit_RobPosY, &QLineEdit::editingFinished, this, &CMainDlg::slot_RobApp_ChangePosY);
    connect(lineEdit_RobPosZ, &QLineEdit::editingFinished, this, &CMainDlg::slot_RobApp_ChangePosZ);
    connect(lineEdit_RobTurnX, &QLineEdit::editingFinished, this, &CMainDlg::slot_RobApp_ChangeTurnX);
    connect(lineEdit_RobTurnY, &QLineEdit::editingFinished, this, &CMainDlg::slot_RobApp_ChangeTurnY);
    connect(lineEdit_RobTurnZ, &QLineEdit::editingFinished, this, &CMainDlg::slot_RobApp_ChangeTurnZ);
    connect(lineEdit_RayDis, &QLineEdit::editingFinished, this, &CMainDlg::slot_RobApp_ChangeRayDis);
    connect(action_Color, &QAction::triggered, this, &CMainDlg::slot_Color);

    m_pRobApp->ShowObjCount();

    treeWidget->setMinimumSize(0, 300);
    treeWidget->setMaximumSize(QWIDGETSIZE_MAX, 300);
    for (MyPushButton* button :
        { pushButton_ModelBrick, pushButton_ModelWheel, pushButton_ModelSenRcu, pushButton_PortSet }) {
        button->setMinimumSize(30, 110);
        button->setMaximumSize(30, 110);
        button->setCheckable(true);
    }
    pushButton_ModelBrick->setChecked(true);
    groupBox_5->hide();
    groupBox_RobPos->hide();
}

void CMainDlg::f_EnterRobAppPage() {
    // The simulation's robot panel belongs to its page alone, and does not
    // come back by itself.
    if (IsRobotPanelShown()) {
        m_bPanelWasShown = false;
        m_pRobDataDlg->hide();
    }
    if (m_bEmuRunning) {
        m_bPageSwitch = true;
        slot_VirtualStart();
        m_bPageSwitch = false;
    }
    // A stopped run leaves its scene running until something pauses it.
    m_pEmuApp->Pause();
    m_pPlaApp->Pause();
    m_pRobApp->Resume();

    m_pFileToolBar->show();
    m_pOperatorToolBar->show();
    m_pVirtualToolBar->hide();
    action_ImportROB->setStatusTip(m_sRobStatusText);
    m_pRobApp->ShowObjCount();
    slot_Ui_StatusBar_ShowObjName(nullptr);

    for (QAction* action : { action_open, action_save, action_saveas, action_new, action_ModelCopy,
             action_ModelPaste, action_ModelMove, action_ModelDelete, action_ModelRotate_X,
             action_ModelRotate_Y, action_ModelRotate_Z, action_PointTurn_X, action_PointTurn_Y,
             action_PointTurn_Z, action_Return, action_AllSel, action_ImportROB, m_pGridAction,
             m_pCaptureAction, m_pSetUpShowAction, action_Color })
        action->setVisible(true);
    // Each builder pastes from its own clipboard: walls or objects the
    // playground page holds are nothing to paste here.
    action_ModelPaste->setEnabled(!m_pRobApp->GetEditState().m_vecClipboard.empty());
    for (QAction* action :
        { action_Ground_changeMap, action_LoadGround, action_LoadRobot, action_LoadStrategy,
            action_RobotRotate, action_RobotMove, action_RobotDel, menu_Virtual->menuAction(),
            action_User_DefineModel, m_pRuleAction, action_Multiplayer_Game, menu_Group->menuAction() })
        action->setVisible(false);
    action_Undo->setVisible(true);
    action_Redo->setVisible(true);
    slot_StepChange();
    f_ShowIdleMotors();
}

QString CMainDlg::MotorNames(const std::vector<const CModel*>& motors) const {
    std::vector<QString> names;
    f_SensorMessage(names);
    const QString motor = names.size() > std::size_t(::window::kPortKindMotor)
        ? names[std::size_t(::window::kPortKindMotor)]
        : QString();
    // Numbered as the port tree numbers them: by their place among the
    // robot's motors.
    QStringList listed;
    int number = 0;
    for (const osg::ref_ptr<CModel>& part : m_pRobApp->GetPartList()) {
        if (part->GetType() != ModelTypeMotor)
            continue;
        ++number;
        if (std::find(motors.begin(), motors.end(), part.get()) != motors.end())
            listed << motor + QString::number(number);
    }
    return listed.join(QStringLiteral(", "));
}

QString CMainDlg::IdleMotorGroups(
    const std::vector<IdleMotorPart>& idle, bool saved, const QString& separator) const {
    // Grouped by reason, in the order of the keys: no wheel, not across the
    // robot, not wired.
    static constexpr unsigned kReasons[3] = { kIdleNoWheel, kIdleNotAcross, kIdleNotWired };
    static constexpr const char* kLineKeys[3] = { "s", "sAcross", "sNotWired" };
    static constexpr const char* kSavedKeys[3] = { "sSavedWheel", "sSavedAcross", "sSavedNotWired" };
    QStringList groups;
    for (std::size_t k = 0; k < 3; ++k) {
        std::vector<const CModel*> motors;
        for (const IdleMotorPart& motor : idle) {
            if (motor.reasons & kReasons[k])
                motors.push_back(motor.motor);
        }
        const QString names = MotorNames(motors);
        if (!names.isEmpty())
            groups << (saved ? m_config.GetText("CMainDlg", "f_ShowIdleMotors", kSavedKeys[k])
                             : m_config.GetText("CMainDlg", "f_ShowIdleMotors", kLineKeys[k]))
                          .arg(names);
    }
    return groups.join(separator);
}

void CMainDlg::f_ShowIdleMotors() {
    const QString text = IdleMotorGroups(m_pRobApp->IdleMotors(), false, QStringLiteral("; "));
    m_pIdleMotorsLabel->setText(text);
    m_pIdleMotorsLabel->setVisible(CurrentPage() == RobotPage && !text.isEmpty());
    ScheduleIdleMotorsFit();
}

void CMainDlg::TellIdleMotorsSaved() {
    const std::vector<IdleMotor>& idle = m_pRobApp->GetEditState().m_vecIdleMotors;
    f_ShowIdleMotors();
    if (idle.empty())
        return;
    // The saved robot's motors by their place among its motors, which is
    // their place among the editor's.
    std::vector<IdleMotorPart> motors;
    int index = 0;
    for (const osg::ref_ptr<CModel>& part : m_pRobApp->GetPartList()) {
        if (part->GetType() != ModelTypeMotor)
            continue;
        const auto found = std::find_if(
            idle.begin(), idle.end(), [index](const IdleMotor& m) { return m.index == index; });
        if (found != idle.end())
            motors.push_back({ part.get(), found->reasons });
        ++index;
    }
    m_config.f_TipsDlg(m_config.GetText("CMainDlg", "f_ShowIdleMotors", "sSaved")
                           .arg(IdleMotorGroups(motors, true, QStringLiteral(" "))));
}

void CMainDlg::f_LanguageRobApp(bool atStart) {
    if (!atStart)
        f_Ui_UpdatePort();
    for (CBrickBox* bar : m_pRobotBars)
        bar->f_Language();
    m_pRobApp->ShowObjCount();
    if (!atStart)
        f_ShowIdleMotors();
    const CConfig& config = m_config;
    const TiXmlElement* group = config.FindTextNode("CMainDlg", "f_LanguageRobApp");
    if (!group)
        return;
    treeWidget->setHeaderLabels({ Text(group, "sName"), Text(group, "sPort") });
    treeWidget->headerItem()->setTextAlignment(0, Qt::AlignHCenter);
    treeWidget->headerItem()->setTextAlignment(1, Qt::AlignHCenter);
    treeWidget->setColumnWidth(0, 120);
    treeWidget->setColumnWidth(1, 60);
    // Rows already listed, named anew above, keep fitting their words: the
    // widths for an empty tree cut them short.
    if (treeWidget->topLevelItemCount() > 0) {
        for (int column = 0; column < 2; ++column)
            treeWidget->resizeColumnToContents(column);
    }
    groupBox_5->setTitle(Text(group, "sPortBox"));
    label_PartType->setText(Text(group, "sType"));
    label_PartName->setText(Text(group, "sName_PortBox"));
    label_PartPort->setText(Text(group, "sPort_PortBox"));
    pushButton_ClearPort->setText(Text(group, "sClearPort"));
    pushButton_ClearPort->setStatusTip(Text(group, "sClearPort"));
    checkBox_Opposite->setText(Text(group, "sOpposite"));
    m_pGridAction->setText(Text(group, "sImg"));
    m_pGridAction->setStatusTip(Text(group, "sStatus_Img"));
    for (const auto& [action, key] : { std::pair<QAction*, const char*> { m_pCaptureAction, "sGetImg" },
             { m_pFastCaptureAction, "sFastImg" }, { m_pSetUpShowAction, "sShowSetUp" } }) {
        action->setText(Text(group, key));
        action->setStatusTip(Text(group, key));
    }
    label_RayDis->setText(Text(group, "sRayDis"));

    ApplySideButtonTexts(group,
        {
            { pushButton_ModelBrick, "sBrick", "sStatus_Brick" },
            { pushButton_ModelWheel, "sWheel", "sStatus_Wheel" },
            { pushButton_ModelSenRcu, "sSensor", "sStatus_Sensor" },
            { pushButton_PortSet, "sSetPort", "sStatus_SetPort" },
        });
}

void CMainDlg::f_UpdateRobAppEditActions() {
    // The panel follows the choice, however it was made (a click of either
    // button, a row of the port tree, a rectangle), as the playground
    // page's does: filled for one part at rest, behind the part bars when
    // they are shown; empty while the part is carried or turned with the
    // pointer.
    const bool wanted = RobPanelWanted();
    if (wanted && groupBox_RobPos->isHidden())
        f_ShowRobAppPartPanel(false);
    else if (!wanted && !groupBox_RobPos->isHidden())
        HideRobPanel();
    const bool any = m_pRobApp->HasSel();
    for (QAction* action : { action_ModelRotate_X, action_ModelRotate_Y, action_ModelRotate_Z,
             action_PointTurn_X, action_PointTurn_Y, action_PointTurn_Z, action_Return, action_ModelMove })
        action->setEnabled(any);
    action_Color->setEnabled(false);
    if (!any) {
        action_ModelDelete->setEnabled(false);
        action_ModelCopy->setEnabled(false);
        return;
    }
    bool isUnit = false;
    if (m_pRobApp->GetSingleSel()) {
        const int type = SelectedPartType();
        isUnit = type == 0;
        if (type == 1)
            action_Color->setEnabled(true);
    }
    action_ModelDelete->setEnabled(!isUnit);
    action_ModelCopy->setEnabled(!isUnit);
}

void CMainDlg::slot_IsSaved(bool saved) {
    // Each builder's flag follows that builder, whichever page is shown: a
    // playground an example loads while the robot page is shown says
    // nothing of the robot, which must still be asked for.
    if (sender() == m_pRobApp.get())
        m_bRobSaved = saved;
    else if (sender() == m_pPlaApp.get())
        m_bPlaSaved = saved;
}

void CMainDlg::slot_BrickBrickBar() {
    for (MyPushButton* button : { pushButton_ModelWheel, pushButton_ModelSenRcu, pushButton_PortSet })
        button->setChecked(false);
    for (QScrollArea* area : { scrollArea_ModelWheel, scrollArea_ModelSenRcu, scrollArea_PortSet })
        area->hide();
    pushButton_ModelBrick->setChecked(true);
    scrollArea_ModelBrick->show();
}

void CMainDlg::slot_WheelBrickBar() {
    for (MyPushButton* button : { pushButton_ModelBrick, pushButton_ModelSenRcu, pushButton_PortSet })
        button->setChecked(false);
    for (QScrollArea* area : { scrollArea_ModelBrick, scrollArea_ModelSenRcu, scrollArea_PortSet })
        area->hide();
    pushButton_ModelWheel->setChecked(true);
    scrollArea_ModelWheel->show();
}

void CMainDlg::slot_SensorBrickBar() {
    for (MyPushButton* button : { pushButton_ModelBrick, pushButton_ModelWheel, pushButton_PortSet })
        button->setChecked(false);
    for (QScrollArea* area : { scrollArea_ModelBrick, scrollArea_ModelWheel, scrollArea_PortSet })
        area->hide();
    scrollArea_ModelSenRcu->show();
    pushButton_ModelSenRcu->setChecked(true);
}

// The position and angle boxes share their bodies with the playground page.
void CMainDlg::slot_RobApp_ChangePosX() {
    ApplyPosTurnEdit(0);
}

void CMainDlg::slot_RobApp_ChangePosY() {
    ApplyPosTurnEdit(1);
}

void CMainDlg::slot_RobApp_ChangePosZ() {
    ApplyPosTurnEdit(2);
}

void CMainDlg::slot_RobApp_ChangeTurnX() {
    ApplyPosTurnEdit(3);
}

void CMainDlg::slot_RobApp_ChangeTurnY() {
    ApplyPosTurnEdit(4);
}

void CMainDlg::slot_RobApp_ChangeTurnZ() {
    ApplyPosTurnEdit(5);
}

void CMainDlg::slot_RobApp_SliderChangeTurnX(int value) {
    ApplyTurnSlider(3, value);
}

void CMainDlg::slot_RobApp_SliderChangeTurnY(int value) {
    ApplyTurnSlider(4, value);
}

void CMainDlg::slot_RobApp_SliderChangeTurnZ(int value) {
    ApplyTurnSlider(5, value);
}

std::string CMainDlg::SelectedObjectAddress() const {
    const CModel* selected = nullptr;
    if (CurrentPage() == RobotPage)
        selected = m_pRobApp->GetSingleSel();
    else if (CurrentPage() == PlaygroundPage)
        selected = m_pPlaApp->GetSingleSel();
    return selected ? selected->GetAddress() : std::string();
}

int CMainDlg::SelectedPartType() const {
    const CModel* selected = m_pRobApp->GetSingleSel();
    return selected ? selected->GetType() : -1;
}

// ---- parts from the bars, pictures and the assembly show --------------------------

void CMainDlg::slot_AddObjRobApp(std::string name, int kind, osg::Vec4 colour) {
    // Whatever the builder makes of it, the robot is asked about before it
    // is dropped.
    m_bRobSaved = false;
    if (osg::ref_ptr<CModel> part
        = MakeBarPart(kind, name, colour, m_pRobApp->GetPartContext(), m_config.m_bIsE))
        m_pRobApp->AddPart(part.get());
    mywidget->setFocus(Qt::ActiveWindowFocusReason);
}

void CMainDlg::slot_Img_RobApp() {
    m_pRobApp->ToggleGridBackground();
}

void CMainDlg::slot_GetImg_RobApp() {
    // The picture's writer is chosen by the name's ending: a name typed
    // without one gets the chosen type's.
    const QString file = AskSaveFileName(m_config.InProgramDir(QStringLiteral("bmp")),
        { QStringLiteral("PNG (*.png)"), QStringLiteral("JPG (*.jpg)"), QStringLiteral("BMP (*.bmp)") });
    if (file.isEmpty())
        return;
    m_pRobApp->CaptureImage(QFile::encodeName(file).toStdString(), mywidget->width(), mywidget->height());
}

void CMainDlg::slot_FastImg_RobApp() {
    m_pRobApp->ToggleFastCapture(mywidget->width(), mywidget->height());
}

void CMainDlg::slot_ShowSetUp_RobApp() {
    m_pRobApp->ToggleSetUpShow();
    const bool on = m_pRobApp->IsSetUpShow();
    m_pSetUpShowAction->setChecked(on);
    tabWidget->setTabEnabled(2, !on);
    for (QAction* action : { menu->menuAction(), action_open, action_save, action_new, action_AllSel })
        action->setVisible(!on);
    m_pOperatorToolBar->setVisible(!on);
    for (QAction* action : { action_ModelDelete, action_ModelCopy, action_ModelPaste, action_ModelRotate_X,
             action_ModelRotate_Y, action_ModelRotate_Z, action_PointTurn_X, action_PointTurn_Y,
             action_PointTurn_Z, action_Return, action_ModelMove, action_Color, action_ImportROB })
        action->setVisible(!on);
    MyScrollArea1->setVisible(!on);
    scrollArea_ModelBrick->setVisible(!on);
    m_pFastCaptureAction->setVisible(on);
    tabWidget->setTabEnabled(1, !on);
    if (on) {
        scrollArea_ModelWheel->hide();
        scrollArea_ModelSenRcu->hide();
        scrollArea_PortSet->hide();
    } else {
        // The side panel comes back as it starts, on its brick bar.
        slot_BrickBrickBar();
    }
    action_Undo->setEnabled(m_pRobApp->CanUndo());
    action_Redo->setEnabled(m_pRobApp->CanRedo());
}

} // namespace Ui
