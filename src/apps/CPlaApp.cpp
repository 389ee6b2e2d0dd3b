// The playground builder: construction, the ground, files, the pointer, the
// rectangle selection, selection and the command dispatcher.

#include "apps/CPlaApp.h"

#include "apps/AppsLog.h"
#include "apps/CCam.h"
#include "apps/MotionModel.h"
#include "elements/CModel.h"
#include "elements/CModelBox.h"
#include "elements/Geometry.h"
#include "elements/Plane.h"
#include "foundation/CConfig.h"
#include "simulation/PlaygroundFile.h"

#include <osg/Geode>
#include <osg/Geometry>

#include <algorithm>
#include <set>

namespace {

// The ground picture of a new playground. IsDefaultGround compares the ground's image file with
// this exact text.
constexpr const char* kDefaultGround = "map/default.png";

// Uses the given part context when it is non-null and moves it into the result; otherwise builds
// one from the config.
PartContextPtr ContextOf(const CConfig& config, PartContextPtr context) {
    return context ? std::move(context) : PartContext::FromConfig(config);
}

// The grid over the ground: black lines 20 apart out to 260 each way. It is
// built once and kept switched off.
osg::ref_ptr<scene::SceneObject> MakeGrid() {
    const float half = 260.0f;
    const float spacing = 20.0f;
    const float height = 0.2f;
    // The largest multiple of the spacing that is not beyond half: 20 * floor(260 / 20) = 260. The
    // loop below therefore draws 27 lines each way, at -260, -240, … 260.
    const float last = spacing * std::floor(half / spacing);
    // One colour bound overall, shared by the geometries of both directions.
    osg::ref_ptr<osg::Vec4Array> black = new osg::Vec4Array;
    black->push_back(osg::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    // Pass 0 draws lines along y at each x. Pass 1 draws lines along x at each y. Every pair of
    // vertices becomes one GL_LINES segment.
    for (int direction = 0; direction < 2; ++direction) {
        osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
        for (float v = -half; v <= last; v += spacing) {
            if (direction == 0) {
                vertices->push_back(osg::Vec3(v, -half, height));
                vertices->push_back(osg::Vec3(v, half, height));
            } else {
                vertices->push_back(osg::Vec3(-half, v, height));
                vertices->push_back(osg::Vec3(half, v, height));
            }
        }
        osg::ref_ptr<osg::Geometry> lines = new osg::Geometry;
        lines->setVertexArray(vertices.get());
        lines->setColorArray(black.get(), osg::Array::BIND_OVERALL);
        lines->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, GLsizei(vertices->size())));
        geode->addDrawable(lines.get());
    }
    // Wrapping the grid in a SceneObject lets the constructor add it as a drawable and switch it
    // off with SetActive.
    osg::ref_ptr<scene::SceneObject> grid = new scene::SceneObject("Object");
    grid->GetOSGNode()->addChild(geode.get());
    return grid;
}

// A grey quad just under the picture, so that a picture with transparent
// parts never shows the background through the ground.
void AddBackingQuad(Plane& ground, float x, float y) {
    // Corners are (±x, ±y) at z = -0.05. The constructor passes the ground box's xMax and yMax, so
    // the quad matches the box only when the box is centred on the origin.
    osg::ref_ptr<osg::Geometry> quad = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    vertices->push_back(osg::Vec3(x, y, -0.05f));
    vertices->push_back(osg::Vec3(-x, y, -0.05f));
    vertices->push_back(osg::Vec3(-x, -y, -0.05f));
    vertices->push_back(osg::Vec3(x, -y, -0.05f));
    quad->setVertexArray(vertices.get());
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    normals->push_back(osg::Vec3(0.0f, 0.0f, 1.0f));
    quad->setNormalArray(normals.get(), osg::Array::BIND_OVERALL);
    osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
    colours->push_back(osg::Vec4(0.8f, 0.8f, 0.8f, 1.0f));
    quad->setColorArray(colours.get(), osg::Array::BIND_OVERALL);
    quad->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(quad.get());
    ground.GetOSGNode()->addChild(geode.get());
}

} // namespace

// Delegates with the global config instance and no part context, so ContextOf builds one from that
// config.
CPlaApp::CPlaApp(const std::string& configName, scene::SceneView* window)
    : CPlaApp(configName, window, CConfig::Instance()) { }

CPlaApp::CPlaApp(
    const std::string& configName, scene::SceneView* window, const CConfig& config, PartContextPtr context)
    : CApp(configName, window)
    , m_config(config)
    , m_pPartContext(ContextOf(config, std::move(context))) {
    // The editor state shares this builder's part context and points at its m_config, which
    // therefore must stay in place as long as m_edit uses it.
    m_edit.m_pPartContext = m_pPartContext;
    m_edit.m_pConfig = &m_config;

    m_pMotionModel->SetDistance(800.0f);
    m_pGround = new Plane(256.0f, 256.0f, 8.0f, kDefaultGround);
    m_strGroundImage = kDefaultGround;
    AddDrawable(m_pGround.get());

    // The grid is built and added once, then switched off; showing it needs only SetActive.
    m_pGrid = MakeGrid();
    AddDrawable(m_pGrid.get());
    m_pGrid->SetActive(false);

    // Order matters here. The camera is homed first. NewPlayground then shows the default ground
    // and reports the save flag. The editor is set up only after that.
    HomeCamera();
    NewPlayground();
    s_SetUpEditor(m_edit, *this);

    // The box is read after the picture is set. Its xMax and yMax (z and w of m_vGroundBox) give
    // the half extents of the backing quad.
    const osg::BoundingBox box = m_pGround->GetBoundingBox();
    m_vGroundBox.set(box.xMin(), box.yMin(), box.xMax(), box.yMax());
    AddBackingQuad(*m_pGround, m_vGroundBox.z(), m_vGroundBox.w());
}

CPlaApp::~CPlaApp() = default;

// True only while loading or saving. Every pointer handler, command, selection change and file
// entry point returns early while this holds.
bool CPlaApp::IsBusy() const {
    return m_edit.m_nBusy == SEditState::BusyLoading || m_edit.m_nBusy == SEditState::BusySaving;
}

// Overlays are brought up to date before the base class runs its frame.
void CPlaApp::PreFrame(double deltaTime) {
    s_UpdateOverlays(m_edit);
    CApp::PreFrame(deltaTime);
}

// ---- playground ---------------------------------------------------------------------------

void CPlaApp::HomeCamera() {
    // Puts the camera back in one fixed pose and aims the motion model at the origin; the
    // constructor and each load call this.
    GetCamera()->SetTransform(scene::Transform(0.0, -800.0, 500.0, 0.0, -30.0, 0.0));
    m_pMotionModel->SetFocalPoint(osg::Vec3(0.0f, 0.0f, 0.0f));
}

void CPlaApp::NewPlayground() {
    // With no bytes given, a picture change drops the kept bytes, so a later save reads the
    // default picture from its file. If the texture's image is not replaced, the kept bytes stay.
    ShowGroundPicture(kDefaultGround, std::nullopt);
    m_strGroundImage = kDefaultGround;
    emit signal_Ui_SaveFlag(m_edit.m_bClean);
}

bool CPlaApp::IsDefaultGround() const {
    // Only the part list and the picture are checked; rules play no part.
    return m_edit.m_vecAllParts.empty() && m_pGround->GetImageFile() == kDefaultGround;
}

void CPlaApp::Reset() {
    // Clearing, then finishing as if saved, means no part is re-added to the scene; the part list
    // is already empty by then.
    BeginLoad();
    FinishFileOp(true);
}

void CPlaApp::BeginLoad() {
    HomeCamera();
    // The playground is cleared before the editor is reset. Both happen before a load adds
    // anything.
    ClearPlayground();
    s_ResetEditor(m_edit);
}

void CPlaApp::ClearPlayground() {
    NewPlayground();
    // Each part's drawable is removed before the list is emptied; emptying first would leave the
    // parts drawn.
    m_vecRules.clear();
    for (const osg::ref_ptr<CModel>& object : m_edit.m_vecAllParts)
        RemoveDrawable(object.get());
    m_edit.m_vecAllParts.clear();
}

void CPlaApp::FinishFileOp(bool saved) {
    if (!saved) {
        // After a load, any part that CreateObject did not put in the scene is added here. After a
        // save or reset, nothing is added.
        for (const osg::ref_ptr<CModel>& object : m_edit.m_vecAllParts) {
            if (!GetScene()->HasDrawable(object.get()))
                AddDrawable(object.get());
        }
    }
    ShowObjCount();
    emit signal_Ui_SaveFlag(m_edit.m_bClean);
    // A load or a new playground starts a history of its own: nothing of
    // the playground before is there to undo.
    emit signal_Ui_StepChange();
    emit signal_Ui_NoSel();
}

bool CPlaApp::ShowGroundPicture(const std::string& file, std::optional<std::string> bytes) {
    osg::Texture2D* texture = m_pGround->GetTexture();
    const osg::Image* before = texture ? texture->getImage() : nullptr;
    m_pGround->SetImage(file);
    // A missing texture, or one whose image pointer did not change, counts as a picture that could
    // not be shown. The kept bytes are left as they were.
    if (!texture || texture->getImage() == before)
        return false;
    // The playground keeps the picture's bytes: a save writes them even
    // when the file they came from has gone. The default ground's are read
    // from its file when a save needs them.
    m_strGroundBytes = std::move(bytes);
    return true;
}

GroundPicture::Check CPlaApp::ChangeGroundImage(const std::string& file) {
    // The steps run in order: the ground must exist, the file must be readable, a PNG copy must be
    // stored, and that copy must show. Any failure returns the check, logs a warning and leaves
    // the playground's flags and picture name untouched.
    GroundPicture::Check check;
    PlaygroundFile reader;
    std::string error;
    if (!m_pGround) {
        check.fault = GroundPicture::Fault::NoPicture;
        return check;
    }
    if (!reader.TakeImage(file, error, &check.systemError)) {
        check.fault = GroundPicture::Fault::Unreadable;
        qCWarning(lcApps).noquote() << QString::fromStdString("ground picture not changed: " + error);
        return check;
    }
    // Whatever its format, the ground shows the picture from this builder's
    // own PNG copy, and a save stores the PNG: the playground opens again.
    std::string bytes = std::move(*reader.image);
    // The check is replaced by Store's result, including any system error TakeImage recorded.
    check = GroundPicture::Store(bytes, m_groundPictureCopy.Path());
    // Only a stored copy is shown. A copy that does not change the texture turns into NoPicture.
    if (check.fault == GroundPicture::Fault::None && !ShowGroundPicture(m_groundPictureCopy.Path(), bytes))
        check.fault = GroundPicture::Fault::NoPicture;
    if (check.fault != GroundPicture::Fault::None) {
        // Only the error text filled in here is used; the returned refusal is dropped.
        PlaygroundFile::PictureRefusal(check, error);
        qCWarning(lcApps).noquote() << QString::fromStdString(
            "ground picture " + file + " not taken: " + error);
        return check;
    }
    // The picture is part of the playground: a new one must be saved.
    m_edit.m_bClean = false;
    m_edit.m_bChangedOffStack = true;
    // The name kept is the file the user chose, while the ground shows the builder's copy.
    m_strGroundImage = file;
    emit signal_Ui_SaveFlag(m_edit.m_bClean);
    return check;
}

void CPlaApp::ShowObjCount() {
    emit signal_Ui_StatusBar_ShowObjL(s_AppearObjL(m_edit, m_config, true));
}

// ---- files --------------------------------------------------------------------------------

bool CPlaApp::LoadOrSaveFile(const std::string& path, bool load) {
    // A file operation refused while busy returns false and leaves the error fields as they were.
    // Otherwise they are reset first, so a failure reports only its own error.
    if (IsBusy())
        return false;
    m_strFileError.clear();
    m_fileRefusal = PlaygroundFile::Refusal();
    m_nFileSystemError = 0;
    const bool done = load ? LoadFile(path) : SaveFile(path, false);
    if (!done)
        qCWarning(lcApps).noquote() << QString::fromStdString(m_strFileError);
    return done;
}

// A copy does not reset m_fileRefusal. SaveFile(…, true) also leaves the undo clean mark and the
// save flag as they are.
bool CPlaApp::SaveCopy(const std::string& path) {
    if (IsBusy())
        return false;
    m_strFileError.clear();
    m_nFileSystemError = 0;
    const bool done = SaveFile(path, true);
    if (!done)
        qCWarning(lcApps).noquote() << QString::fromStdString(m_strFileError);
    return done;
}

void CPlaApp::SetRuleList(const std::vector<int>& rules) {
    // Setting an equal list changes nothing, so it never marks the playground unsaved.
    if (rules == m_vecRules)
        return;
    m_vecRules = rules;
    m_edit.m_bClean = false;
    m_edit.m_bChangedOffStack = true;
    emit signal_Ui_SaveFlag(false);
}

bool CPlaApp::LoadFile(const std::string& path) {
    PlaygroundFile file;
    std::string error;
    // A failed read returns here, before BeginLoad, so the playground in the editor stays as it
    // was.
    if (!file.Load(path, error, &m_fileRefusal)) {
        m_strFileError = "playground not loaded: " + error;
        return false;
    }
    // The picture must be one the ground can show before anything of the
    // playground in the editor goes; a picture of another format than PNG,
    // as earlier builders saved them, is converted.
    if (file.image) {
        // The picture is stored into the copy path before anything is cleared. A picture Store
        // rejects makes the whole load fail with the old playground intact.
        const GroundPicture::Check picture = GroundPicture::Store(*file.image, m_groundPictureCopy.Path());
        if (picture.fault != GroundPicture::Fault::None) {
            m_fileRefusal = PlaygroundFile::PictureRefusal(picture, error);
            m_strFileError = "playground " + path + " not loaded: " + error;
            return false;
        }
    }

    // From here on, the old playground is gone, and the load returns true even when objects are
    // left out.
    BeginLoad();
    if (file.image) {
        // Shows the copy just stored and keeps the file's bytes for later saves; the return value
        // is ignored.
        ShowGroundPicture(m_groundPictureCopy.Path(), *file.image);
        m_strGroundImage = m_groundPictureCopy.Path();
    }
    m_vecRules = file.rules;

    // Ids the file gives are kept, each once; objects without one, or with
    // one an earlier object took, are numbered above all of them.
    int highest = -1;
    for (const std::vector<PlaygroundFile::Item>& items : file.arrays) {
        for (const PlaygroundFile::Item& item : items) {
            if (item.hasId)
                highest = std::max(highest, item.id);
        }
    }
    m_edit.m_nBuildCounter = std::max(m_edit.m_nBuildCounter, highest + 1);
    for (const std::vector<PlaygroundFile::Item>& items : file.arrays) {
        for (const PlaygroundFile::Item& item : items) {
            // Items without an id pass -1. An object CreateObject refuses is only logged, and
            // loading goes on with the next one.
            if (!CreateObject(item.info, item.hasId ? item.id : -1, true))
                qCWarning(lcApps).noquote() << QString::fromStdString(
                    "playground " + path + ": the object " + item.info.m_desc.m_strAddress + " is left out");
        }
    }
    FinishFileOp(false);
    return true;
}

bool CPlaApp::SaveFile(const std::string& path, bool copy) {
    PlaygroundFile file;
    const osg::Texture2D* texture = m_pGround->GetTexture();
    // Kept bytes win. Otherwise a shown image is read again from its file. With no texture image
    // at all, file.image stays unset.
    if (m_strGroundBytes) {
        file.image = m_strGroundBytes;
    } else if (texture && texture->getImage()) {
        // A picture shows whose bytes could not be kept: it is read again,
        // and a playground is never saved without it.
        std::string error;
        if (!file.TakeImage(m_pGround->GetImageFile(), error, &m_nFileSystemError)) {
            m_strFileError = "playground not saved: the ground picture cannot be read: " + error;
            // A failed ordinary save still runs FinishFileOp(true) so the interface signals are
            // sent again; a failed copy sends none.
            if (!copy)
                FinishFileOp(true);
            return false;
        }
    }
    file.rules = m_vecRules;

    // Delivery zones keep only the loaded models of this playground.
    std::set<int> models;
    // Collects the ids of every Geo model currently in the playground.
    for (const osg::ref_ptr<CModel>& object : m_edit.m_vecAllParts) {
        if (object->GetType() == ModelTypeGeo)
            models.insert(object->GetId());
    }
    for (const osg::ref_ptr<CModel>& object : m_edit.m_vecAllParts) {
        // The pruning changes the live object's list, not only what is written. Example: a list
        // {4, 9} where only 4 is a Geo model's id becomes {4}.
        if (object->GetType() == ModelTypeTrigger && object->GetSubType() == 5)
            std::erase_if(object->GetObjList(), [&](int id) { return !models.contains(id); });
        // Every object is added in part-list order, with its current id.
        file.Add(object->GetInfo(), object->GetId());
    }

    std::string error;
    if (!file.Save(path, error, &m_nFileSystemError)) {
        m_strFileError = "playground not saved: " + error;
        if (!copy)
            FinishFileOp(true);
        return false;
    }
    // A copy leaves the undo history's clean mark where it was.
    if (copy)
        return true;
    // The undo state is marked clean before FinishFileOp reports the save flag, so the flag shows
    // the saved state.
    s_MarkUndoClean(m_edit);
    FinishFileOp(true);
    return true;
}

// ---- pointer ------------------------------------------------------------------------------

bool CPlaApp::MouseButtonPressed(scene::Mouse* mouse, int button) {
    // Every pointer handler returns false. None of them does anything before the run starts or
    // while a file operation is busy.
    if (!m_bRun || IsBusy())
        return false;
    // What lies under the pointer now, whether or not it moved since the
    // last move event.
    if (mouse)
        s_PickAtMouse(m_edit, mouse->GetPosition().x(), mouse->GetPosition().y());
    // A press during a rectangle drag ends it as a finished rectangle selection.
    if (m_edit.m_nDragMode == SEditState::DragDragging) {
        m_edit.m_nDragMode = SEditState::DragIdle;
        PickAndDrag(false);
    }
    const bool moving = m_edit.m_bCarrying || m_edit.m_bRotating;
    CModel* hovered = m_edit.m_pHovered.get();
    if (button == scene::Mouse::RightButton) {
        m_edit.m_bRightDown = true;
        // A right press over an object selects it when nothing is selected or nothing is being
        // moved. It keeps an existing selection that contains the object. It returns before the
        // save flag and NoSel signals.
        if (hovered && (m_edit.m_vecSel.empty() || !moving)) {
            if (!s_IsSelected(m_edit, hovered, false))
                SetSelected(hovered, false);
            emit signal_Ui_Set();
            if (CModel* single = s_GetSingleSel(m_edit))
                single->ShowBox(true, CModelBox::Cyan);
            return false;
        }
    } else if (button == scene::Mouse::MiddleButton) {
        m_edit.m_bMiddleDown = true;
    } else if (button == scene::Mouse::LeftButton && !m_edit.m_bMiddleDown && !m_edit.m_bRightDown) {
        m_edit.m_nDragMode = SEditState::DragPressed;
        m_edit.m_vPressPoint = m_edit.m_vPointer;
        m_edit.m_pPressed = hovered;
        // A left press while a selection is carried or turned drops it. SetSelected locks each
        // object and keeps it on the ground. In add mode the snapshot is emptied too.
        if (!m_edit.m_vecSel.empty() && moving) {
            SetSelected(nullptr, false);
            if (m_edit.m_bAddToSel)
                m_edit.m_vecSelSnapshot.clear();
        } else if (!m_edit.m_bAddToSel && hovered && !s_IsSelected(m_edit, hovered, false)) {
            // Outside add mode, a press on an unselected object selects it alone; a press on a
            // selected one keeps the selection.
            SetSelected(hovered, false);
        }
    }
    emit signal_Ui_SaveFlag(m_edit.m_bClean);
    emit signal_Ui_NoSel();
    return false;
}

bool CPlaApp::MouseButtonReleased(scene::Mouse*, int button) {
    if (!m_bRun || IsBusy())
        return false;
    // The end of a rectangle drag is handled first and returns, so this release changes no button
    // flag.
    if (m_edit.m_nDragMode == SEditState::DragDragging) {
        m_edit.m_nDragMode = SEditState::DragIdle;
        PickAndDrag(false);
        return false;
    }
    if (button == scene::Mouse::RightButton) {
        m_edit.m_bRightDown = false;
    } else if (button == scene::Mouse::MiddleButton) {
        m_edit.m_bMiddleDown = false;
    } else if (button == scene::Mouse::LeftButton) {
        CModel* pressed = m_edit.m_pPressed.get();
        // In add mode the clicked object is toggled in the snapshot. Every object then in the
        // selection is shown as selected.
        if (m_edit.m_bAddToSel && pressed) {
            SetSelected(nullptr, false);
            s_ToggleInSnapshot(m_edit, pressed);
            for (const osg::ref_ptr<CModel>& object : m_edit.m_vecSel)
                object->SetUnselected(0);
            ShowObjCount();
        } else if (!m_edit.m_bAddToSel && m_edit.m_nDragMode == SEditState::DragPressed && pressed
            && !s_IsSelected(m_edit, pressed, false)) {
            // Outside add mode, a click that never became a drag selects the pressed object if it
            // is not yet selected.
            SetSelected(pressed, false);
        }
    }
    // Any release that reaches here ends the press, so the next drag needs a new press.
    m_edit.m_nDragMode = SEditState::DragIdle;
    return false;
}

bool CPlaApp::MouseMoved(scene::Mouse*, float x, float y) {
    if (!m_bRun || IsBusy())
        return false;
    s_PickAtMouse(m_edit, x, y);
    // With a selection, plain pointer motion turns it while rotating. It moves it while carrying,
    // but only when the pointer hits the plane.
    if (!m_edit.m_vecSel.empty()) {
        if (m_edit.m_bRotating)
            DragTurnSel(0);
        else if (m_edit.m_bCarrying && m_edit.m_bPlaneHit)
            DragMoveSel();
    }
    return false;
}

bool CPlaApp::MouseDragged(scene::Mouse*, float x, float y) {
    if (!m_bRun || IsBusy())
        return false;
    if (m_edit.m_bMiddleDown || m_edit.m_bRightDown)
        return false;
    if (m_edit.m_nDragMode != SEditState::DragPressed && m_edit.m_nDragMode != SEditState::DragDragging)
        return false;
    s_PickAtMouse(m_edit, x, y);
    // The press-to-pointer distance minus the drag factor; d >= 0 means the pointer moved at least
    // that far. Example: factor 5, moved 3 gives d = -2, and the gesture stays a press.
    const double d
        = Length2D(osg::Vec3f(m_edit.m_vPointer - m_edit.m_vPressPoint, 0.0f)) - m_config.m_dDragFactor;
    CModel* pressed = m_edit.m_pPressed.get();
    if (!m_edit.m_vecSel.empty()) {
        // A carried selection follows every drag event, with no threshold.
        if (m_edit.m_bCarrying) {
            m_edit.m_nDragMode = SEditState::DragDragging;
            if (m_edit.m_bPlaneHit)
                DragMoveSel();
            return false;
        }
        // Dragging from a selected object starts carrying the whole selection once past the
        // threshold. After that, every drag event calls StartCarrying again until carrying begins.
        if (s_IsSelected(m_edit, pressed, false)) {
            if (m_edit.m_nDragMode == SEditState::DragDragging || d >= 0.0) {
                m_edit.m_nDragMode = SEditState::DragDragging;
                StartCarrying(true, true);
            }
            return false;
        }
    }
    // Dragging from an unselected object waits for the threshold, then selects it alone and
    // carries it.
    if (pressed) {
        if (d < 0.0)
            return false;
        m_edit.m_nDragMode = SEditState::DragDragging;
        SetSelected(pressed, false);
        StartCarrying(true, true);
    } else {
        // A drag that began over nothing draws the selection rectangle.
        m_edit.m_nDragMode = SEditState::DragDragging;
        PickAndDrag(true);
    }
    return false;
}

void CPlaApp::PickAndDrag(bool dragging) {
    // When s_ShowSelRect returns false, the selection is left as it was. Otherwise it is replaced
    // by the objects inside the rectangle.
    if (!s_ShowSelRect(m_edit, dragging))
        return;
    SetSelected(nullptr, false);
    // An object is inside the rectangle when its position is.
    s_SelectInRect(m_edit, [](const CModel& object) { return object.GetState().m_vPos; });
    for (const osg::ref_ptr<CModel>& object : m_edit.m_vecSel)
        object->SetUnselected(0);
    if (CModel* single = s_GetSingleSel(m_edit)) {
        m_strSelName = single->GetAddress();
        emit signal_Ui_StatusBar_ShowObjName(&m_strSelName);
    }
    s_Highlight(m_edit, 1);
    ShowObjCount();
}

// ---- selection and commands ---------------------------------------------------------------

void CPlaApp::SetSelected(CModel* object, bool all) {
    if (IsBusy())
        return;
    // The old selection is unmarked first. If it was being carried or turned, each object is
    // locked and kept on the ground before the list is emptied.
    s_Highlight(m_edit, 0);
    if (!m_edit.m_vecSel.empty()) {
        for (const osg::ref_ptr<CModel>& selected : m_edit.m_vecSel)
            selected->SetUnselected(1);
        if (m_edit.m_bCarrying || m_edit.m_bRotating) {
            for (const osg::ref_ptr<CModel>& selected : m_edit.m_vecSel)
                selected->SetLocked();
            KeepSelOnGround(false);
            ShowObjCount();
            emit signal_Ui_SaveFlag(m_edit.m_bClean);
        }
        m_edit.m_vecSel.clear();
    }
    // Nothing selected is nothing carried or turned.
    m_edit.m_bCarrying = false;
    m_edit.m_bRotating = false;
    m_bCarryingAdded = false;
    if (CModel* support = m_edit.m_pSupport.get()) {
        support->ShowBox(false, CModelBox::Red);
        m_edit.m_pSupport = nullptr;
    }
    // Example: SetSelected(nullptr, false), or selecting all on an empty playground, ends with
    // nothing selected and no name in the status bar.
    if (!object && (!all || m_edit.m_vecAllParts.empty())) {
        emit signal_Ui_StatusBar_ShowObjName(nullptr);
        ShowObjCount();
        return;
    }
    // With all set, the object argument is ignored: add mode ends and every part is selected.
    if (all) {
        s_SetAddToSel(m_edit, false);
        m_edit.m_vecSel = m_edit.m_vecAllParts;
    } else {
        m_edit.m_vecSel.push_back(object);
        m_strSelName = object->GetAddress();
        emit signal_Ui_StatusBar_ShowObjName(&m_strSelName);
    }
    // Each object in the new selection is shown as selected, then highlighted as a group.
    for (const osg::ref_ptr<CModel>& selected : m_edit.m_vecSel)
        selected->SetUnselected(0);
    s_Highlight(m_edit, 1);
    ShowObjCount();
    emit signal_Ui_NoSel();
}

void CPlaApp::DoCommand(int code, bool useView, int, int) {
    // Every code is recorded as the last command. Unless the run is stopped or a file operation is
    // busy, the save flag and the object count are refreshed afterwards, even for unknown codes.
    if (!m_bRun || IsBusy())
        return;
    m_edit.m_nLastCommand = code;
    emit signal_Ui_NoSel();
    const bool any = !m_edit.m_vecSel.empty();
    switch (code) {
    case 10:
    case 11:
        // 10 and 11 differ only in the flag passed to s_UndoRedo. Add mode, hovering and the
        // selection are all cleared before the step is taken.
        s_SetAddToSel(m_edit, false);
        s_Highlight(m_edit, 2);
        m_edit.m_pHovered = nullptr;
        SetSelected(nullptr, false);
        s_UndoRedo(m_edit, code == 10);
        emit signal_Ui_StepChange();
        break;
    case 12:
    case 13:
        // 12 turns add mode on and 13 turns it off.
        s_SetAddToSel(m_edit, code == 12);
        break;
    case 1:
    case 2:
    case 3:
        if (any)
            DragTurnSel(code);
        break;
    case 0:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        if (any)
            TurnSel(code, useView);
        break;
    // The arrow keys turn as they go down, and again as a held key repeats:
    // Left and Right (17, 18) about the view's upright, Up and Down (15, 16)
    // about its level axis. Their let-go codes do nothing.
    case 15:
    case 16:
        // 15 and 16 become turns 2 and 3; 17 and 18 become 0 and 1.
        if (any)
            StepTurnSel(code - 13);
        break;
    case 17:
    case 18:
        if (any)
            StepTurnSel(code - 17);
        break;
    case 14:
        if (!any)
            break;
        // While carrying, delete is tried first. When DeleteSel returns false, or nothing is
        // carried, the selection is only dropped, and StepChange is sent when the playground is
        // unsaved.
        if (m_edit.m_bCarrying && DeleteSel(false))
            break;
        SetSelected(nullptr, false);
        if (!m_edit.m_bClean)
            emit signal_Ui_StepChange();
        break;
    default:
        break;
    }
    emit signal_Ui_SaveFlag(m_edit.m_bClean);
    ShowObjCount();
}
