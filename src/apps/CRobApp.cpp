// The robot builder: construction, the frame, the pointer, the command
// dispatcher, the assembly show and screenshots.

#include "apps/CRobApp.h"

#include "apps/AppsLog.h"
#include "apps/CCam.h"
#include "apps/MotionModel.h"
#include "elements/CDrawTri.h"
#include "elements/CModelBox.h"
#include "elements/Geometry.h"
#include "elements/Nets.h"
#include "foundation/CConfig.h"
#include "foundation/SystemReasonText.h"
#include "platform/WholeFile.h"
#include "simulation/RobotBuilderFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <osg/Camera>
#include <osg/Image>
#include <osg/RenderInfo>
#include <osgDB/FileNameUtils>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <sstream>

// Reads the frame buffer after the camera has drawn, while a screenshot is
// armed.
class CRobApp::SImgCallback : public osg::Camera::DrawCallback {
public:
    // Armed is set by CaptureImage. The next PreFrame moves it to Drawn, so at least one frame is
    // drawn with the callback attached. The PreFrame after that writes the picture and returns to
    // Idle.
    enum State { Idle = 0, Armed = 1, Drawn = 2 };

    // This runs after every draw while the callback is attached, so a later frame's pixels replace
    // an earlier read. It does nothing until CaptureImage has given it an image and a positive
    // size.
    void operator()(osg::RenderInfo&) const override {
        if (!m_pImage || m_nWidth <= 0 || m_nHeight <= 0)
            return;
        // The size is the one CaptureImage already capped to the viewport. The read starts at the
        // frame buffer's lower-left corner, so a smaller size keeps the bottom-left part of the
        // view.
        m_pImage->allocateImage(m_nWidth, m_nHeight, 1, GL_RGB, GL_UNSIGNED_BYTE);
        m_pImage->readPixels(0, 0, m_nWidth, m_nHeight, GL_RGB, GL_UNSIGNED_BYTE);
        // This is mutable because the draw callback's operator is const. TakeScreenshotStep checks
        // it to tell a drawn frame from none.
        m_bRead = true;
    }

    // When set, each step of the assembly show that ShowCommand handles arms a capture at
    // m_nFastWidth by m_nFastHeight.
    bool m_bFastCapture = false;
    osg::ref_ptr<osg::Image> m_pImage;
    int m_nState = Idle;
    int m_nWidth = 0;
    int m_nHeight = 0;
    // The path is held in the local 8-bit file-name encoding made by QFile::encodeName and is
    // turned back with decodeName before Qt uses it.
    std::string m_strPath;
    // The picture was read from a drawn frame since it was armed.
    mutable bool m_bRead = false;
    // The fast capture's size.
    int m_nFastWidth = 0;
    int m_nFastHeight = 0;
};

namespace {

// This keeps a part context the caller passed in, and builds one from the config only when none
// was given.
PartContextPtr ContextOf(const CConfig& config, PartContextPtr context) {
    return context ? std::move(context) : PartContext::FromConfig(config);
}

} // namespace

// Delegates to the full constructor with the CConfig singleton.
CRobApp::CRobApp(const std::string& configName, scene::SceneView* window)
    : CRobApp(configName, window, CConfig::Instance()) { }

CRobApp::CRobApp(
    const std::string& configName, scene::SceneView* window, const CConfig& config, PartContextPtr context)
    : CApp(configName, window)
    , m_config(config)
    , m_pPartContext(ContextOf(config, std::move(context))) {
    // One callback serves every capture. It is attached to the camera only from CaptureImage until
    // TakeScreenshotStep finishes.
    m_pImgCallback = new SImgCallback;
    // The editor state shares the builder's part context and config, so the worker and the s_
    // helpers see the same ones.
    m_edit.m_pPartContext = m_pPartContext;
    m_edit.m_pConfig = &m_config;

    m_pMotionModel->SetDistance(160.0f);
    ResetCamera();

    // The grid and the arrow always get the same transform from PlaceGridAt, so they move together
    // as the floor.
    m_pGrid = new Nets(50.0f, 50.0f, 2.0f);
    m_pArrow = new CDrawTri;
    AddDrawable(m_pGrid.get());
    AddDrawable(m_pArrow.get());

    s_SetUpEditor(m_edit, *this);
    // QThread::finished is emitted in the worker thread. With this as the receiver, Qt queues
    // slot_ThreadEnd to run in the builder's own thread after the job ends.
    connect(&m_worker, &QThread::finished, this, &CRobApp::slot_ThreadEnd);

    // An empty control-unit name starts the builder with no part at all.
    if (!m_config.m_strRcu.empty())
        AddPart(MakePart(ModelTypeRcu, 0, m_config.m_strRcu).get());
}

CRobApp::~CRobApp() {
    // The picture reader goes with the builder, not later with the camera.
    if (osg::Camera* camera = GetCamera()->GetOSGCamera();
        camera->getPostDrawCallback() == m_pImgCallback.get())
        camera->setPostDrawCallback(nullptr);
}

// Only a running file job counts as busy. After the worker ends, m_nBusy holds its result code
// until slot_ThreadEnd resets it, and that code is not busy here.
bool CRobApp::IsBusy() const {
    const int busy = m_edit.m_nBusy;
    return busy == SEditState::BusyLoading || busy == SEditState::BusySaving;
}

void CRobApp::PreFrame(double deltaTime) {
    // This runs first so a capture armed in one frame advances and is written in later frames,
    // never in the frame that armed it.
    TakeScreenshotStep();
    const int busy = m_edit.m_nBusy;
    if (busy <= SEditState::BusyIdle) {
        s_UpdateOverlays(m_edit);
        m_pArrow->Animate();
        CApp::PreFrame(deltaTime);
    } else if (busy == SEditState::BusyLoading || busy == SEditState::BusySaving) {
        emit signal_Ui_SetProgress(m_edit.m_nProgress);
    }
}

// ---- robot --------------------------------------------------------------------------------

double CRobApp::LowestBottom(bool includeSelected) {
    // Starting at 0 keeps the result at or below zero. Bottoms 3 and 5 give 0, while bottoms -2
    // and 4 give -2. The result is also stored in m_dLowestBottom.
    double lowest = 0.0;
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecAllParts) {
        if (!includeSelected && s_IsSelected(m_edit, part.get(), false))
            continue;
        lowest = std::min(lowest, part->GetBottomZ());
    }
    m_edit.m_dLowestBottom = lowest;
    return lowest;
}

void CRobApp::PlaceGrid(bool includeSelected) {
    // With includeSelected false, carried or dragged parts do not pull the floor down under
    // themselves.
    PlaceGridAt(LowestBottom(includeSelected));
}

double CRobApp::GridLevel() const {
    // This reads back the height that PlaceGridAt last set.
    return m_pGrid->GetTransform().GetTranslation().z();
}

void CRobApp::PlaceGridAt(double z) {
    scene::Transform t;
    t.SetTranslation(0.0, 0.0, z);
    m_pGrid->SetTransform(t);
    m_pArrow->SetTransform(t);
}

// For example, if the floor is 0 and the unselected non-wheel parts stand at 4 and 6, the carry
// level is 4. A body below the floor is lifted to the floor, and with no body the floor is used.
double CRobApp::CarryLevel() {
    const double floor = LowestBottom(false);
    const std::vector<osg::ref_ptr<CModel>>& selection = m_edit.m_vecSel;
    // Wheels and casters stand where they roll, on the floor. Beside a robot
    // that its wheels hold up, every other part is put down level with the
    // robot's body (its lowest part that is no wheel), whichever was put
    // down first: two motors put beside the control unit stand level, and so
    // do their wheels.
    if (std::any_of(selection.begin(), selection.end(),
            [](const osg::ref_ptr<CModel>& part) { return part->GetType() == ModelTypeWheel; }))
        return floor;
    double body = std::numeric_limits<double>::max();
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecAllParts) {
        if (part->GetType() != ModelTypeWheel && !s_IsSelected(m_edit, part.get(), false))
            body = std::min(body, part->GetBottomZ());
    }
    return body == std::numeric_limits<double>::max() ? floor : std::max(body, floor);
}

double CRobApp::RobotBottom() const {
    // Unlike LowestBottom, this is not capped at zero, so a robot floating at 3 gives 3. An empty
    // robot gives 0.
    double lowest = std::numeric_limits<double>::max();
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecAllParts)
        lowest = std::min(lowest, part->GetBottomZ());
    return lowest == std::numeric_limits<double>::max() ? 0.0 : lowest;
}

bool CRobApp::StandsOnFloor() const {
    return std::fabs(RobotBottom()) <= kFloorTolerance;
}

std::vector<osg::ref_ptr<CModel>> CRobApp::StandOnFloor(bool mayLower) {
    std::vector<osg::ref_ptr<CModel>> raised;
    const double lowest = RobotBottom();
    // The robot is raised whenever it reaches below the tolerance. It is lowered only when
    // mayLower is set. For example, a lowest point of -3 lifts every part by 3. A lowest point of
    // 2 lowers by 2 only with mayLower, and otherwise the list comes back empty.
    if (lowest >= -kFloorTolerance && !(mayLower && lowest > kFloorTolerance))
        return raised;
    // The robot stands on what reaches lowest: every part moves by as much,
    // so no part changes its place on the robot.
    const osg::Vec3f rise(0.0f, 0.0f, float(-lowest));
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecAllParts) {
        CModelState& state = part->GetState();
        // Selected parts move with the rest but keep their placed state and are left out of the
        // returned list. Only the unselected parts are handed back for the caller to record.
        if (s_IsSelected(m_edit, part.get(), false)) {
            part->SetPose(state.m_vPos + rise, state.m_qRot, false, false);
            continue;
        }
        // Undo puts the part back where it stood before.
        part->GetPlacedState() = state;
        part->SetPose(state.m_vPos + rise, state.m_qRot, true, false);
        raised.push_back(part);
    }
    return raised;
}

void CRobApp::ResetCamera() {
    // The focal point is reset too, so the motion model orbits the origin again after a reset.
    GetCamera()->SetTransform(scene::Transform(0.0, -80.0, 50.0, 0.0, -30.0, 0.0));
    m_pMotionModel->SetFocalPoint(osg::Vec3(0.0f, 0.0f, 0.0f));
}

void CRobApp::ClearRobot() {
    ResetCamera();
    // Drawables are removed while the list still holds the parts. After clear() they could no
    // longer be found.
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecAllParts)
        RemoveDrawable(part.get());
    m_edit.m_vecAllParts.clear();
    s_ResetEditor(m_edit);
}

void CRobApp::ShowRobot(bool newControlUnit) {
    // A new robot starts from the configured control unit. An opened robot's parts are already in
    // the list and only need to be drawn again.
    if (newControlUnit) {
        if (!m_config.m_strRcu.empty())
            AddPart(MakePart(ModelTypeRcu, 0, m_config.m_strRcu).get());
    } else {
        for (const osg::ref_ptr<CModel>& part : m_edit.m_vecAllParts)
            AddDrawable(part.get());
    }
    // With true, every part counts, so the floor goes under the whole robot.
    PlaceGrid(true);
    ShowObjCount();
    emit signal_Ui_SaveFlag(m_edit.m_bClean);
    emit signal_Ui_UpdatePort();
    // A new or opened robot has no history: Undo and Redo have nothing to do.
    emit signal_Ui_StepChange();
    emit signal_Ui_NoSel();
}

void CRobApp::NewRobot() {
    // A new robot would replace the list the worker is using.
    if (IsBusy())
        return;
    ClearRobot();
    ShowRobot(true);
}

void CRobApp::StartFileThread(
    const std::string& path, bool load, bool toSimulation, bool openAfter, bool newAfter) {
    // Only one file job runs at a time. The flags set below are read back by slot_ThreadEnd.
    if (IsBusy())
        return;
    m_edit.m_bActions[SEditState::ActionOpenFile] = openAfter;
    m_edit.m_bActions[SEditState::ActionNewRobot] = newAfter;
    m_edit.m_nProgress = 0;
    emit signal_Ui_SetProgress(0);
    if (load) {
        // The robot in the editor stays, shown and with its undo history,
        // until the file has proved sound: the worker reads into a list of
        // its own, and a failed load puts this robot back whole.
        m_keptRobot.parts.swap(m_edit.m_vecAllParts);
        // Clearing after the swap makes sure the worker starts from an empty list whatever
        // m_keptRobot held before.
        m_edit.m_vecAllParts.clear();
        m_keptRobot.buildCounter = m_edit.m_nBuildCounter;
        m_edit.m_nBuildCounter = 0;
        m_keptRobot.file = m_edit.m_strRobotFile;
        m_edit.m_nBusy = SEditState::BusyLoading;
    } else {
        m_edit.m_nBusy = SEditState::BusySaving;
    }
    m_edit.m_bActions[SEditState::ActionToSimulation] = toSimulation;
    // The path is set before the job starts because the worker uses it. A failed load puts the
    // kept name back in TakeLoadedRobot.
    m_edit.m_strRobotFile = path;
    // While the job runs, IsBusy turns away the pointer, commands, saving and new robots.
    m_worker.StartJob(&m_edit);
}

void CRobApp::slot_ThreadEnd() {
    // The worker leaves its result code in m_nBusy. Load results pick the first branch, and save
    // results pick the other two.
    const int result = m_edit.m_nBusy;
    const bool loaded = result == kRobotLoadFailed || result == kRobotLoaded;
    const bool success = result == kRobotLoaded || result == kRobotSaved;
    m_edit.m_nBusy = SEditState::BusyIdle;
    emit signal_Ui_SetProgress(100);
    // The flags are copied because handlers of the signals below may start another job, which
    // would rewrite m_bActions.
    bool actions[SEditState::ActionCount];
    std::copy(std::begin(m_edit.m_bActions), std::end(m_edit.m_bActions), std::begin(actions));
    if (loaded) {
        // Said of the file that was read, before the robot and its file are
        // put back.
        const QString refusal = success ? QString() : FileFaultText(true);
        TakeLoadedRobot(success);
        emit signal_Ui_RobotLoaded(success);
        // When the robot is on its way to the simulation, a failed load shows no message here.
        if (actions[SEditState::ActionToSimulation])
            emit signal_Ui_RobAppToEmuApp();
        else if (!success)
            m_config.ShowFailure(refusal);
    } else if (success) {
        // The file on disk is now the robot in the editor.
        s_MarkUndoClean(m_edit);
        emit signal_Ui_SaveFlag(m_edit.m_bClean);
        emit signal_Ui_RobotSaved();
        if (actions[SEditState::ActionToSimulation])
            emit signal_Ui_RobAppToEmuApp();
        else if (actions[SEditState::ActionOpenFile])
            emit signal_Ui_RobAppOpenFile();
        else if (actions[SEditState::ActionNewRobot])
            emit signal_Ui_RobAppNew();
    } else {
        // The editor stays unsaved: the close question still asks.
        emit signal_Ui_RobotNotSaved();
        m_config.ShowFailure(FileFaultText(false));
    }
}

// The message has a heading, then the file in native separators, then a reason when there is one.
QString CRobApp::FileFaultText(bool load) const {
    const auto text = [this](const char* key) { return m_config.GetText("CRobApp", "slot_ThreadEnd", key); };
    const QString place = QString::fromStdString(m_edit.m_strFaultPlace);
    const QString reason = SystemReasonText(m_config, m_edit.m_nFileError);
    QString why;
    switch (m_edit.m_fault) {
    case RobotFileFault::None:
        break;
    case RobotFileFault::Unreadable:
        // EFBIG reports the size limit in MiB, since shifting by 20 divides by 1048576. A limit of
        // 16777216 bytes, for example, shows 16.
        why = m_edit.m_nFileError == EFBIG ? text("sTooLarge").arg(simulation::kMaxRobotFileSize >> 20)
                                           : text("sUnreadable").arg(reason);
        break;
    case RobotFileFault::NotARobot:
        why = text("sNotRobot");
        break;
    case RobotFileFault::NoControlUnit:
        why = text("sNoRcu");
        break;
    case RobotFileFault::UnsafeAddress:
        why = text("sUnsafe").arg(place);
        break;
    case RobotFileFault::NoModel:
        why = text("sNoModel").arg(place);
        break;
    case RobotFileFault::Nothing:
        why = text("sNothing");
        break;
    case RobotFileFault::Unwritable:
        why = text("sSystem").arg(reason);
        break;
    }
    // The file by the name the student knows it by. A save that failed
    // left any file of that name as it was; where there was none (or a
    // folder), there is none.
    const QString file = QFile::decodeName(QByteArray::fromStdString(m_edit.m_strRobotFile));
    // A failed save is told as a failed overwrite when a regular file of that name exists, and as
    // a failed new file otherwise.
    const char* key = load ? "sLoad" : (QFileInfo(file).isFile() ? "sSave" : "sSaveNew");
    QString message = text(key) + QLatin1Char('\n') + QDir::toNativeSeparators(file);
    if (!why.isEmpty())
        message += QLatin1Char('\n') + why;
    return message;
}

// This is called only after the worker ended a load. The kept parts were never taken off the
// screen, so a failed load needs only the list put back.
void CRobApp::TakeLoadedRobot(bool loaded) {
    std::vector<osg::ref_ptr<CModel>> kept;
    kept.swap(m_keptRobot.parts);
    // ClearRobot is skipped on failure, so the editor's undo history and clean flag stay as they
    // were.
    if (!loaded) {
        // Nothing of the file stays; the robot, its file, its saved state and
        // its history are as they were before the open.
        m_edit.m_vecAllParts = std::move(kept);
        m_edit.m_nBuildCounter = m_keptRobot.buildCounter;
        m_edit.m_strRobotFile = m_keptRobot.file;
        PlaceGrid(true);
        ShowObjCount();
        emit signal_Ui_SaveFlag(m_edit.m_bClean);
        emit signal_Ui_UpdatePort();
        emit signal_Ui_StepChange();
        emit signal_Ui_NoSel();
        return;
    }
    std::vector<osg::ref_ptr<CModel>> read;
    read.swap(m_edit.m_vecAllParts);
    const int counter = m_edit.m_nBuildCounter;
    // The kept parts are put back briefly so ClearRobot removes their drawables and resets the
    // editor. The read parts and their build counter then replace them.
    m_edit.m_vecAllParts = std::move(kept);
    ClearRobot();
    m_edit.m_vecAllParts = std::move(read);
    m_edit.m_nBuildCounter = counter;
    // With false, ShowRobot draws the read parts and adds no control unit of its own.
    ShowRobot(false);
}

std::vector<IdleMotorPart> CRobApp::IdleMotors() {
    // The idle motors are worked out again only when no file job is running. During a job, the
    // last result is reused.
    if (!IsBusy()) {
        m_lastIdleMotors.clear();
        for (const IdleMotorPart& motor : IdleMotorParts(m_edit.m_vecAllParts))
            m_lastIdleMotors.push_back({ const_cast<CModel*>(motor.motor), motor.reasons });
    }
    std::vector<IdleMotorPart> idle;
    const std::vector<osg::ref_ptr<CModel>>& parts = m_edit.m_vecAllParts;
    // Entries whose motor no longer exists, or is no longer among the parts, are dropped. The
    // cache itself keeps them.
    for (const auto& [motor, reasons] : m_lastIdleMotors) {
        if (motor.valid() && std::find(parts.begin(), parts.end(), motor.get()) != parts.end())
            idle.push_back({ motor.get(), reasons });
    }
    return idle;
}

void CRobApp::ShowObjCount() {
    // During a job the part list belongs to the worker, so no count is shown.
    if (IsBusy())
        return;
    emit signal_Ui_StatusBar_ShowObjL(s_AppearObjL(m_edit, m_config));
}

// ---- pointer ------------------------------------------------------------------------------

bool CRobApp::MouseButtonPressed(scene::Mouse* mouse, int button) {
    // Every path returns false. In show mode, while stopped or during a file job, a press does
    // nothing.
    if (m_edit.m_bShowMode || !m_bRun || IsBusy())
        return false;
    // What lies under the pointer now, whether or not it moved since the
    // last move event.
    if (mouse)
        s_PickAtMouse(m_edit, mouse->GetPosition().x(), mouse->GetPosition().y());
    emit signal_Ui_NoSel();
    // A press that comes while a rubber band is still open ends it before anything else happens.
    if (m_edit.m_nDragMode == SEditState::DragDragging) {
        m_edit.m_nDragMode = SEditState::DragIdle;
        RubberBandSelect(false);
    }
    const bool moving = m_edit.m_bCarrying || m_edit.m_bRotating;
    CModel* hovered = m_edit.m_pHovered.get();
    if (button == scene::Mouse::RightButton) {
        m_edit.m_bRightDown = true;
        // With the right button over a part, that part is selected unless it already is, and
        // signal_Ui_Set is emitted. While a selection is being carried or turned, the right button
        // leaves it alone.
        if (hovered && (m_edit.m_vecSel.empty() || !moving)) {
            if (!s_IsSelected(m_edit, hovered, true))
                SetSelected(hovered, false);
            emit signal_Ui_Set();
            return false;
        }
    } else if (button == scene::Mouse::MiddleButton) {
        m_edit.m_bMiddleDown = true;
    } else if (button == scene::Mouse::LeftButton && !m_edit.m_bMiddleDown && !m_edit.m_bRightDown) {
        if (m_edit.m_bCarrying && !m_bCarryPlaced && !m_edit.m_vecSel.empty()) {
            // Where the pointer's ray finds no floor (from the front, over
            // the sky) a new part would go down inside the robot: it stays
            // carried.
            m_edit.m_nDragMode = SEditState::DragIdle;
            m_edit.m_pPressed = nullptr;
            return false;
        }
        m_edit.m_nDragMode = SEditState::DragPressed;
        m_edit.m_vPressPoint = m_edit.m_vPointer;
        m_edit.m_pPressed = hovered;
        // A left press during a carry or turn sets the selection down. In add-to-selection mode,
        // the snapshot is emptied as well.
        if (!m_edit.m_vecSel.empty() && moving) {
            SetSelected(nullptr, false);
            if (m_edit.m_bAddToSel)
                m_edit.m_vecSelSnapshot.clear();
        } else if (!m_edit.m_bAddToSel && !s_IsSelected(m_edit, hovered, false)) {
            SetSelected(hovered, false);
        }
        m_edit.m_vLastPointer = m_edit.m_vPointer;
    }
    // An unsaved robot gets the save flag again, and the floor goes under every part.
    if (!m_edit.m_bClean) {
        emit signal_Ui_SaveFlag(false);
        PlaceGrid(true);
    }
    emit signal_Ui_NoSel();
    return false;
}

bool CRobApp::MouseButtonReleased(scene::Mouse*, int button) {
    if (m_edit.m_bShowMode || !m_bRun || IsBusy())
        return false;
    // Letting go after a drag only closes the rubber band. No click handling follows.
    if (m_edit.m_nDragMode == SEditState::DragDragging) {
        m_edit.m_nDragMode = SEditState::DragIdle;
        RubberBandSelect(false);
        return false;
    }
    if (button == scene::Mouse::RightButton) {
        m_edit.m_bRightDown = false;
    } else if (button == scene::Mouse::MiddleButton) {
        m_edit.m_bMiddleDown = false;
    } else if (button == scene::Mouse::LeftButton) {
        CModel* pressed = m_edit.m_pPressed.get();
        // In add mode, a click toggles the pressed part in the selection snapshot and ends any
        // carry or turn.
        if (m_edit.m_bAddToSel && pressed) {
            m_edit.m_vecSel.clear();
            m_edit.m_bCarrying = false;
            m_edit.m_bRotating = false;
            s_ToggleInSnapshot(m_edit, pressed);
        } else if (!m_edit.m_bAddToSel && m_edit.m_nDragMode == SEditState::DragPressed) {
            if (!s_IsSelected(m_edit, pressed, true))
                SetSelected(pressed, false);
        }
    }
    m_edit.m_nDragMode = SEditState::DragIdle;
    return false;
}

bool CRobApp::MouseMoved(scene::Mouse*, float x, float y) {
    if (m_edit.m_bShowMode || !m_bRun || IsBusy())
        return false;
    s_PickAtMouse(m_edit, x, y);
    // A carried selection follows the pointer only while the pointer's ray meets the floor plane.
    // Otherwise it stays where it was.
    if (!m_edit.m_vecSel.empty()) {
        if (m_edit.m_bRotating)
            MouseRotateSel(0);
        else if (m_edit.m_bCarrying && m_edit.m_bPlaneHit)
            CarryToPointer();
    }
    return false;
}

bool CRobApp::MouseDragged(scene::Mouse*, float x, float y) {
    if (m_edit.m_bShowMode || !m_bRun || IsBusy())
        return false;
    // Drags that did not start with a left press in this editor are ignored.
    if (m_edit.m_nDragMode != SEditState::DragPressed && m_edit.m_nDragMode != SEditState::DragDragging)
        return false;
    if (m_edit.m_bMiddleDown || m_edit.m_bRightDown)
        return false;
    s_PickAtMouse(m_edit, x, y);
    // For example, a press at (10, 10) and a pointer now at (12, 11) are about 2.24 apart. With
    // m_dDragFactor at 3, that is still a click.
    const double distance = Length2D(osg::Vec3f(m_edit.m_vLastPointer - m_edit.m_vPointer, 0.0f));
    const bool shortOfDrag
        = m_edit.m_nDragMode == SEditState::DragPressed && distance < m_config.m_dDragFactor;
    CModel* pressed = m_edit.m_pPressed.get();
    if (!m_edit.m_vecSel.empty()) {
        if (m_edit.m_bCarrying) {
            m_edit.m_nDragMode = SEditState::DragDragging;
            // Carrying places the floor under what it carries.
            if (m_edit.m_bPlaneHit)
                CarryToPointer();
            else
                PlaceGrid(false);
            return false;
        }
        // Dragging a selected part moves the whole selection once the threshold is passed, and
        // marks the carry as placed.
        if (s_IsSelected(m_edit, pressed, false)) {
            if (shortOfDrag)
                return false;
            m_edit.m_nDragMode = SEditState::DragDragging;
            s_MoveSelToTarget(m_edit, true, true);
            m_bCarryPlaced = true;
            PlaceGrid(false);
            return false;
        }
    }
    // Dragging an unselected part first makes it the selection. Dragging empty space opens a
    // rubber band, which has no threshold.
    if (pressed) {
        if (shortOfDrag)
            return false;
        m_edit.m_nDragMode = SEditState::DragDragging;
        SetSelected(pressed, false);
        s_MoveSelToTarget(m_edit, true, true);
        m_bCarryPlaced = true;
        PlaceGrid(false);
    } else {
        m_edit.m_nDragMode = SEditState::DragDragging;
        RubberBandSelect(true);
    }
    return false;
}

void CRobApp::RubberBandSelect(bool dragging) {
    // s_ShowSelRect decides whether there is a rectangle to select with. When it returns false,
    // the selection is left alone.
    if (!s_ShowSelRect(m_edit, dragging))
        return;
    SetSelected(nullptr, false);
    // A part is inside the rectangle when its reference point (box point -1) is.
    s_SelectInRect(m_edit, [](const CModel& part) {
        osg::Vec3f at;
        part.GetBoxPoint(at, -1);
        return at;
    });
    if (CModel* single = s_GetSingleSel(m_edit)) {
        // The name is kept in a member because the signal passes a pointer to it, and that pointer
        // must stay valid after this returns.
        m_strSelName = single->GetAddress();
        emit signal_Ui_StatusBar_ShowObjName(&m_strSelName);
    }
    s_Highlight(m_edit, 1);
    ShowObjCount();
}

// ---- commands -----------------------------------------------------------------------------

void CRobApp::DoCommand(int code, bool viewRelative) {
    if (!m_bRun || IsBusy())
        return;
    // The code is recorded even when the show handles it.
    m_edit.m_nLastCommand = code;
    if (m_edit.m_bShowMode) {
        ShowCommand(code);
        return;
    }
    emit signal_Ui_NoSel();
    const bool any = !m_edit.m_vecSel.empty();
    switch (code) {
    case 10:
    case 11:
        // Add mode, highlight, hover and selection are cleared first, so no stale part pointer
        // survives the step. Code 10 passes true to s_UndoRedo and 11 passes false.
        s_SetAddToSel(m_edit, false);
        s_Highlight(m_edit, 2);
        m_edit.m_pHovered = nullptr;
        SetSelected(nullptr, false);
        s_UndoRedo(m_edit, code == 10);
        PlaceGrid(true);
        emit signal_Ui_UpdatePort();
        emit signal_Ui_StepChange();
        break;
    case 12:
    case 13:
        // Code 12 turns add-to-selection on and 13 turns it off.
        s_SetAddToSel(m_edit, code == 12);
        break;
    case 1:
    case 2:
    case 3:
        if (any)
            MouseRotateSel(code);
        break;
    case 0:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        // These turns are made relative to the view only when viewRelative is set.
        if (any)
            TurnSel(code, viewRelative);
        break;
    // The arrow keys turn as they go down, and again as a held key repeats:
    // Left and Right (17, 18) about the view's upright, Up and Down (15, 16)
    // about its level axis. Their let-go codes do nothing.
    case 15:
    // This maps 15 to 2 and 16 to 3.
    case 16:
        if (any)
            RotateSelStep(code - 13);
        break;
    // This maps 17 to 0 and 18 to 1, so each arrow key has its own step index from 0 to 3.
    case 17:
    case 18:
        if (any)
            RotateSelStep(code - 17);
        break;
    case 14:
        if (!any)
            break;
        // New parts that were never put down go; carried parts that would
        // stick into others stay carried.
        if (m_edit.m_bCarrying && (DeleteSel(false) || SelCollides()))
            break;
        // Dropping the selection puts down whatever was carried.
        SetSelected(nullptr, false);
        if (!m_edit.m_bClean) {
            PlaceGrid(true);
            emit signal_Ui_StepChange();
        }
        break;
    default:
        break;
    }
    // The save flag and count are sent after every command, including ones that changed nothing.
    emit signal_Ui_SaveFlag(m_edit.m_bClean);
    ShowObjCount();
}

// ---- assembly show and screenshots --------------------------------------------------------

void CRobApp::ToggleSetUpShow() {
    // Parts from index 1 on are hidden when the show starts and shown again when it ends. The
    // first part in the list stays visible throughout.
    if (IsBusy())
        return;
    std::vector<osg::ref_ptr<CModel>>& all = m_edit.m_vecAllParts;
    const bool starting = !m_edit.m_bShowMode;
    // A show of nothing would point at no part.
    if (starting && all.empty())
        return;
    if (starting) {
        s_SetAddToSel(m_edit, false);
        s_Highlight(m_edit, 2);
        m_edit.m_pHovered = nullptr;
    }
    SetSelected(nullptr, false);
    // Leaving the show also clears the selection and makes every part active again.
    for (std::size_t i = 1; i < all.size(); ++i)
        all[i]->SetActive(!starting);
    m_edit.m_bShowMode = starting;
    if (!starting)
        return;
    m_edit.m_nShowStep = 0;
    std::vector<int>& order = m_edit.m_vecShowOrder;
    order.resize(all.size());
    std::vector<int> ids(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        order[i] = int(i);
        ids[i] = all[i]->GetId();
    }
    // The show order sorts part indices by ascending id. For example, ids [7, 3, 5] give the order
    // [1, 2, 0], so the part with id 3 comes first.
    for (std::size_t k = 0; k < order.size(); ++k) {
        for (std::size_t l = k + 1; l < order.size(); ++l) {
            if (ids[l] < ids[k]) {
                std::swap(ids[l], ids[k]);
                std::swap(order[l], order[k]);
            }
        }
    }
    SetSelected(all[order.front()].get(), false);
}

void CRobApp::ShowCommand(int code) {
    std::vector<osg::ref_ptr<CModel>>& all = m_edit.m_vecAllParts;
    std::vector<int>& order = m_edit.m_vecShowOrder;
    int& step = m_edit.m_nShowStep;
    // A show order that no longer matches the part list, or a step out of range, ignores the
    // command.
    if (order.size() != all.size() || step < 0 || step >= int(order.size()))
        return;
    CModel* current = all[order[step]].get();
    switch (code) {
    case 10:
    case 11: {
        // The show stops at both ends.
        if (code == 10 ? step <= 0 : step + 1 >= int(order.size()))
            return;
        current->ShowBox(false, CModelBox::Red);
        if (code == 10) {
            current->SetActive(false);
            --step;
        } else {
            ++step;
            all[order[step]]->SetActive(true);
        }
        SetSelected(all[order[step]].get(), false);
        emit signal_Ui_StepChange();
        break;
    }
    case 15:
    case 16:
    case 17:
    case 18: {
        // The camera orbits the world origin in 5-degree steps: 15 and 16 turn about the x axis,
        // and 17 and 18 about the z axis. The position and the orientation are turned together, so
        // the view keeps facing the same way relative to the robot.
        const double degrees = (code == 15 || code == 17) ? -5.0 : 5.0;
        const osg::Vec3d axis = code <= 16 ? osg::Vec3d(1.0, 0.0, 0.0) : osg::Vec3d(0.0, 0.0, 1.0);
        const osg::Quat turn(osg::DegreesToRadians(degrees), axis);
        scene::Transform pose = GetCamera()->GetTransform();
        pose.SetTranslation(turn * osg::Vec3d(pose.GetTranslation()));
        pose.SetRotation(pose.GetQuat() * turn);
        GetCamera()->SetTransform(pose);
        break;
    }
    default:
        return;
    }
    // This is reached only for handled codes, so each show step or turn can leave a picture
    // behind.
    if (m_pImgCallback->m_bFastCapture)
        CaptureImage(ScreenshotPath(), m_pImgCallback->m_nFastWidth, m_pImgCallback->m_nFastHeight);
}

std::string CRobApp::ScreenshotPath() const {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    // The fields are written without padding, so hour 9 appears as 9. The milliseconds keep
    // pictures taken within the same second apart.
    const QString name = QString("%1-%2-%3-%4-%5-%6-%7.png")
                             .arg(date.year())
                             .arg(date.month())
                             .arg(date.day())
                             .arg(time.hour())
                             .arg(time.minute())
                             .arg(time.second())
                             .arg(time.msec());
    // The name ends in .png, and the writer is chosen later by that ending.
    return QFile::encodeName(m_config.InProgramDir("bmp/" + name)).toStdString();
}

void CRobApp::CaptureImage(const std::string& path, int width, int height) {
    SImgCallback& callback = *m_pImgCallback;
    // A request made while another capture is pending is dropped.
    if (callback.m_nState != SImgCallback::Idle)
        return;
    // The frame buffer holds the view and no more.
    const int viewWidth = GetCamera()->GetViewportWidth();
    const int viewHeight = GetCamera()->GetViewportHeight();
    // A non-positive size takes the whole view. For example, asking for 1920 by 1080 on an 800 by
    // 600 view captures 800 by 600.
    callback.m_nWidth = width > 0 ? std::min(width, viewWidth) : viewWidth;
    callback.m_nHeight = height > 0 ? std::min(height, viewHeight) : viewHeight;
    // A fresh image is needed because TakeScreenshotStep moves the previous one out.
    callback.m_pImage = new osg::Image;
    callback.m_bRead = false;
    callback.m_nState = SImgCallback::Armed;
    callback.m_strPath = path;
    GetCamera()->GetOSGCamera()->setPostDrawCallback(m_pImgCallback.get());
}

void CRobApp::TakeScreenshotStep() {
    SImgCallback& callback = *m_pImgCallback;
    if (callback.m_nState == SImgCallback::Armed) {
        callback.m_nState = SImgCallback::Drawn;
        return;
    }
    if (callback.m_nState != SImgCallback::Drawn)
        return;
    // The callback comes off before anything can fail, so no later frame is read for this capture.
    GetCamera()->GetOSGCamera()->setPostDrawCallback(nullptr);
    callback.m_nState = SImgCallback::Idle;
    const QString path = QFile::decodeName(callback.m_strPath.c_str());
    if (!callback.m_bRead) {
        qCWarning(lcApps) << "screenshot not taken, the view drew no frame:" << path;
        return;
    }
    const osg::ref_ptr<osg::Image> image = std::move(callback.m_pImage);
    // The picture is made in memory in the type its name's ending asks for,
    // then written whole: a full disk leaves no cut picture, and is told.
    QString reason;
    const QFileInfo file(path);
    osgDB::ReaderWriter* writer = osgDB::Registry::instance()->getReaderWriterForExtension(
        osgDB::getLowerCaseFileExtension(callback.m_strPath));
    std::ostringstream bytes(std::ios::binary);
    if (!writer || !writer->writeImage(*image, bytes, osgDB::Registry::instance()->getOptions()).success()) {
        reason = m_config.GetText("CRobApp", "TakeScreenshotStep", "sType");
    } else {
        QDir().mkpath(file.absolutePath());
        // WriteWholeFile returns an error number, with 0 meaning success. That number is turned
        // into a system reason.
        if (const int error = platform::WriteWholeFile(callback.m_strPath, bytes.str()))
            reason = m_config.GetText("CRobApp", "slot_ThreadEnd", "sSystem")
                         .arg(SystemReasonText(m_config, error));
    }
    if (reason.isEmpty())
        return;
    qCWarning(lcApps).noquote() << "screenshot not written:" << path << reason;
    // Told once the frame is over: a box must not run inside the frame.
    const QString message = m_config.GetText("CRobApp", "TakeScreenshotStep", "s") + QLatin1Char('\n')
        + QDir::toNativeSeparators(path) + QLatin1Char('\n') + reason;
    QTimer::singleShot(0, this, [this, message] { m_config.ShowFailure(message); });
}

void CRobApp::ToggleFastCapture(int width, int height) {
    SImgCallback& callback = *m_pImgCallback;
    // The fast size is stored only when the mode is switched on. Switching off keeps the old size.
    callback.m_bFastCapture = !callback.m_bFastCapture;
    if (callback.m_bFastCapture) {
        callback.m_nFastWidth = width;
        callback.m_nFastHeight = height;
    }
}

bool CRobApp::IsFastCapture() const {
    return m_pImgCallback->m_bFastCapture;
}

void CRobApp::ToggleGridBackground() {
    if (IsBusy())
        return;
    // The arrow's active state decides which way to toggle. The background is white without the
    // grid and grey with it.
    if (m_pArrow->GetActive()) {
        m_pGrid->SetActive(false);
        m_pArrow->SetActive(false);
        GetCamera()->SetClearColor(osg::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    } else {
        m_pGrid->SetActive(true);
        m_pArrow->SetActive(true);
        GetCamera()->SetClearColor(osg::Vec4(0.8f, 0.8f, 0.8f, 1.0f));
    }
}
