/*
 * Works on the shared editing state that each function takes by reference. It sets up and resets
 * the editor, picks and highlights under the mouse, and keeps the selection (single, rectangle,
 * toggle, and additive through a snapshot). It also starts carrying and pointer turns, edits one
 * transform component, and wraps the undo stack. s_SetUpEditor has to run first, because the app
 * pointer and the camera and floor overlays it stores are what picking and the selection rectangle
 * need. The clean flag holds only while the stack is clean and nothing has changed off the stack;
 * the undo wrappers recompute it after each stack move.
 */
#include "apps/SEditState.h"

#include "apps/CApp.h"
#include "apps/CCam.h"
#include "elements/CModelBox.h"
#include "elements/CSU_Flat.h"
#include "elements/Geometry.h"
#include "foundation/LanguageTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>

SEditState::SEditState() {
    m_pPartOwner = this;
}

SEditState::~SEditState() = default;

void s_SetUpEditor(SEditState& s, CApp& owner) {
    s.m_pApp = &owner;
    s.m_nAppKind = owner.GetAppKind();
    // The grid area comes from the part context's constants when a context exists, otherwise from
    // default constants.
    const osg::Vec4f area
        = s.m_pPartContext ? s.m_pPartContext->Constants().gridArea : PartConstants().gridArea;
    s.m_pCam = new CCam(owner);
    s.m_pFlat = new CSU_Flat(owner.GetCamera(), area);
    owner.AddDrawable(s.m_pCam.get());
    owner.AddDrawable(s.m_pFlat.get());
    s.m_nBusy = SEditState::BusyIdle;
    s.m_bClean = true;
    s.m_bUndoReentry = false;
    s.m_bShowMode = false;
    // Reset runs last, so every per-document field starts from its defaults once the overlays
    // exist.
    s_ResetEditor(s);
}

void s_ResetEditor(SEditState& s) {
    s.m_dLowestBottom = 0.0;
    std::fill(std::begin(s.m_bActions), std::end(s.m_bActions), false);
    s.m_nLastCommand = 0;
    s.m_nDragMode = SEditState::DragIdle;
    s.m_bMiddleDown = false;
    s.m_bRightDown = false;
    s.m_vPointer.set(0.0f, 0.0f);
    s.m_bPlaneHit = false;
    s.m_nBuildCounter = 0;
    s.m_vecSel.clear();
    s_SetAddToSel(s, false);
    s.m_pHovered = nullptr;
    // The pressed part may be one that the new document no longer has.
    s.m_pPressed = nullptr;
    s.m_pSupport = nullptr;
    s.m_snap.m_pOtherPart = nullptr;
    s.m_snap.m_pDraggedPart = nullptr;
    s.m_bCarrying = false;
    s.m_bRotating = false;
    s.m_bClean = true;
    s.m_bChangedOffStack = false;
    s.m_bUndoReentry = false;
    // Clearing the stack deletes its steps, and with them the references they hold to parts.
    s.m_undoStack.clear();
    s.m_undoStack.setClean();
}

void s_UpdateOverlays(SEditState& s) {
    if (s.m_pFlat)
        s.m_pFlat->Follow();
    if (s.m_pCam)
        s.m_pCam->SyncToCamera();
}

QString s_AppearObjL(const SEditState& s, const LanguageTexts& texts, bool objects) {
    int selected = int(s.m_vecSel.size());
    int all = int(s.m_vecAllParts.size());
    if (s.m_bShowMode) {
        all = s.m_nShowStep + 1;
        selected = 0;
    }
    auto text = [&](const char* key) { return texts.GetText("CModel", "s_AppearObjL", key); };
    return text("sSel") + QString::number(selected) + text("sAll") + QString::number(all)
        + text(objects ? "sObjects" : "sAll2");
}

void s_PickAtMouse(SEditState& s, float x, float y) {
    if (!s.m_pApp || !s.m_pCam)
        return;
    // The pointer position is stored before the pick, so it updates even when nothing is hit.
    s.m_vPointer = s.m_pCam->CalcPixelCoords(x, y);
    s.m_bPlaneHit = false;
    s.m_vecPickResults = s.m_pApp->Pick(x, y);
    // With nothing hit, any hover box is hidden and the hover cleared.
    if (s.m_vecPickResults.empty()) {
        if (s.m_pHovered.valid()) {
            s_Highlight(s, 2);
            s.m_pHovered = nullptr;
        }
        return;
    }

    const osg::Node* flat = s.m_pFlat ? s.m_pFlat->GetNode() : nullptr;
    // Only the first hit whose node path contains the floor node counts as the plane point.
    for (const scene::PickHit& hit : s.m_vecPickResults) {
        if (flat && scene::IsOnPath(hit, flat)) {
            s.m_bPlaneHit = true;
            s.m_vPlanePoint = hit.worldPoint;
            break;
        }
    }

    const bool moving = !s.m_vecSel.empty() && (s.m_bCarrying || s.m_bRotating);
    // While a selection is carried or turned, or a drag is under way, the hover stays as it was.
    if (moving || s.m_nDragMode == SEditState::DragDragging)
        return;
    if (s.m_pHovered.valid())
        s_Highlight(s, 2);
    s.m_pHovered = nullptr;
    // The first hit whose node path holds a part's node, in hit order and then path order, becomes
    // the hover.
    for (const scene::PickHit& hit : s.m_vecPickResults) {
        for (const osg::Node* node : hit.nodePath) {
            for (const osg::ref_ptr<CModel>& part : s.m_vecAllParts) {
                if (part->GetOSGNode() == node) {
                    s.m_vHoverPoint = hit.worldPoint;
                    s.m_pHovered = part.get();
                    s_Highlight(s, 3);
                    return;
                }
            }
        }
    }
}

void s_SetAddToSel(SEditState& s, bool on) {
    s.m_bAddToSel = on;
    if (on)
        s.m_vecSelSnapshot = s.m_vecSel;
    else
        s.m_vecSelSnapshot.clear();
}

bool s_SetTransformComponent(SEditState& s, int index, double value, const osg::Vec3f& rotation) {
    CModel* part = s_GetSingleSel(s);
    if (!part)
        return false;
    const double tolerance = 0.01;
    scene::Transform t;
    part->GetTransform(t, scene::CoordSys::Absolute);
    osg::Vec3 xyz, hpr;
    t.Get(xyz, hpr);
    // Indices 0 to 2 set one position axis; any other index takes the whole rotation vector.
    if (index >= 0 && index <= 2) {
        // Changes under 0.01 write nothing and return false: setting x from 1.000 to 1.005 gives a
        // difference of 0.005.
        if (std::fabs(value - xyz[index]) < tolerance)
            return false;
        xyz[index] = float(value);
    } else {
        // The vector holds the angles about x, y and z: pitch, roll, heading.
        const osg::Vec3 wanted(rotation.z(), rotation.x(), rotation.y());
        // The rotation test adds the three absolute angle differences, so small changes on all
        // three together can still reach the tolerance.
        const double change = std::fabs(double(wanted.x()) - hpr.x())
            + std::fabs(double(wanted.y()) - hpr.y()) + std::fabs(double(wanted.z()) - hpr.z());
        if (change < tolerance)
            return false;
        hpr = wanted;
    }
    t.Set(xyz, hpr);
    part->SetTransform(t, scene::CoordSys::Absolute);
    // The stored state is synced with the new transform, and true tells the caller something
    // moved.
    CModelState& state = part->GetState();
    state.m_vPos = t.GetTranslation();
    state.m_qRot = t.GetQuat();
    state.m_mRot = osg::Matrixd(state.m_qRot);
    return true;
}

void s_MoveSelToTarget(SEditState& s, bool force, bool atHover) {
    // Nothing starts while loading or saving or with an empty selection. Without force, nothing
    // starts while already carrying or turning either.
    if (s.m_nBusy == SEditState::BusyLoading || s.m_nBusy == SEditState::BusySaving || s.m_vecSel.empty())
        return;
    if (!force && (s.m_bCarrying || s.m_bRotating))
        return;
    s.m_bCarrying = true;
    s.m_bRotating = false;
    s.m_pPressed = nullptr;
    s_Highlight(s, 2);
    s.m_pHovered = nullptr;

    osg::Vec3f reference;
    if (atHover) {
        reference = s.m_vHoverPoint;
    } else {
        // Without a hover point, the reference is the mean position: parts at (0,0,0) and (2,4,2)
        // give (1,2,1).
        for (const osg::ref_ptr<CModel>& part : s.m_vecSel)
            reference += part->GetState().m_vPos;
        reference /= float(s.m_vecSel.size());
    }
    double lowest = s.m_vecSel.front()->GetBottomZ();
    for (const osg::ref_ptr<CModel>& part : s.m_vecSel) {
        part->SetOffsetFrom(reference);
        lowest = std::min(lowest, part->GetBottomZ());
    }
    s.m_dLowestBottom = lowest;
    // The height from the lowest bottom up to the reference: a reference z of 1 over a lowest
    // bottom of -0.5 gives 1.5.
    s.m_dCarryHeight = reference.z() - lowest;
}

CModel* s_GetSingleSel(const SEditState& s) {
    return s.m_vecSel.size() == 1 ? s.m_vecSel.front().get() : nullptr;
}

bool s_IsSelected(const SEditState& s, const CModel* part, bool singleOnly) {
    if (!part)
        return false;
    // In single mode the part must be the one and only selected part.
    if (singleOnly)
        return s.m_vecSel.size() == 1 && s.m_vecSel.front() == part;
    return std::any_of(s.m_vecSel.begin(), s.m_vecSel.end(),
        [part](const osg::ref_ptr<CModel>& selected) { return selected == part; });
}

bool s_HasSel(const SEditState& s) {
    return !s.m_vecSel.empty();
}

void s_EnableSelNodes(SEditState& s, bool on) {
    for (const osg::ref_ptr<CModel>& part : s.m_vecSel)
        part->SetActive(on);
}

void s_Highlight(SEditState& s, int mode) {
    CModel* hovered = s.m_pHovered.get();
    // With nothing selected, only mode 3 shows the hover box; every other mode hides it.
    if (s.m_vecSel.empty()) {
        if (hovered)
            hovered->ShowBox(mode == 3, CModelBox::Red);
        return;
    }
    switch (mode) {
    // Mode 0 hides the selection's boxes and the snap partner's box, and forgets the partner. Mode
    // 1 shows the selection in cyan. Modes 2 and 3 hide or show the hover box in red but leave
    // selected parts alone, and mode 3 also holds back while carrying or turning.
    case 0:
        for (const osg::ref_ptr<CModel>& part : s.m_vecSel)
            part->ShowBox(false, CModelBox::Red);
        if (CModel* other = s.m_snap.m_pOtherPart.get()) {
            other->ShowBox(false, CModelBox::Red);
            s.m_snap.m_pOtherPart = nullptr;
        }
        break;
    case 1:
        for (const osg::ref_ptr<CModel>& part : s.m_vecSel)
            part->ShowBox(true, CModelBox::Cyan);
        break;
    case 2:
        if (hovered && !s_IsSelected(s, hovered, false))
            hovered->ShowBox(false, CModelBox::Red);
        break;
    case 3:
        if (hovered && !s_IsSelected(s, hovered, false) && !s.m_bCarrying && !s.m_bRotating)
            hovered->ShowBox(true, CModelBox::Red);
        break;
    default:
        break;
    }
}

void s_ChooseAxis(SEditState& s) {
    const osg::Vec3f x(1.0f, 0.0f, 0.0f);
    const osg::Vec3f z(0.0f, 0.0f, 1.0f);
    // Vectors count as aligned when their cosine is above 0.9.
    const float parallel = 0.9f;
    int& axis = s.m_nRotationAxis;
    // Looking along z, axis 1 becomes 2. Otherwise, with the camera's up along x, 0 and 1 swap and
    // 2 becomes 0; with any other up, 2 becomes 1. Looking along x, 0 and 1 swap and 2 is kept.
    if (CosAngle3D(s.m_vCameraForward, z, true) > parallel) {
        // Looking straight down or up: the view's depth is z.
        if (axis == 1)
            axis = 2;
        else if (CosAngle3D(s.m_vCameraUp, x, true) > parallel)
            axis = axis == 0 ? 1 : 0;
        else if (axis == 2)
            axis = 1;
    } else if (axis != 2 && CosAngle3D(s.m_vCameraForward, x, true) > parallel) {
        axis = axis == 0 ? 1 : 0;
    }
}

bool s_CanUndo(const SEditState& s) {
    // In show mode undo and redo step through the parts: with 5 parts, step 3 can still go forward
    // (4 < 5) but step 4 cannot.
    if (s.m_bShowMode)
        return s.m_nShowStep > 0;
    return s.m_undoStack.canUndo();
}

bool s_CanRedo(const SEditState& s) {
    if (s.m_bShowMode)
        return s.m_nShowStep + 1 < int(s.m_vecAllParts.size());
    return s.m_undoStack.canRedo();
}

void s_UndoRedo(SEditState& s, bool undo) {
    // The flag lets CStep act only for stack moves made here, not for the immediate redo of a
    // push.
    s.m_bUndoReentry = true;
    if (undo)
        s.m_undoStack.undo();
    else
        s.m_undoStack.redo();
    s.m_bClean = s.m_undoStack.isClean() && !s.m_bChangedOffStack;
    s.m_bUndoReentry = false;
}

int s_MarkUndoClean(SEditState& s) {
    s.m_bClean = true;
    s.m_bChangedOffStack = false;
    s.m_undoStack.setClean();
    // Returns the stack index that is now clean, for the caller to keep.
    return s.m_undoStack.index();
}

void s_OnStepPushed(SEditState& s) {
    // The stack itself forgets its clean index when the push cut it off.
    s.m_bClean = false;
}

void s_RefreshWindowMatrix(SEditState& s) {
    if (!s.m_pCam || !s.m_pApp)
        return;
    s.m_mWindow = s.m_pCam->GetWindowMatrix();
    const scene::Camera* camera = s.m_pApp->GetCamera();
    const int width = camera->GetViewportWidth();
    const int height = camera->GetViewportHeight();
    // A zero or negative viewport size keeps the previous size.
    if (width > 0 && height > 0)
        s.m_vViewport.set(float(width), float(height));
}

bool s_ShowSelRect(SEditState& s, bool dragging) {
    // On press, without a drag, additive mode takes a new snapshot that the rectangle selection
    // will combine with.
    if (!dragging && s.m_bAddToSel)
        s.m_vecSelSnapshot = s.m_vecSel;
    const osg::Vec2f& from = s.m_vPressPoint;
    const osg::Vec2f& to = s.m_vPointer;
    // The rectangle is drawn only while dragging and only when neither pointer coordinate is zero.
    // The function returns false when there is no camera overlay.
    const bool show = dragging && to.x() != 0.0f && to.y() != 0.0f;
    return s.m_pCam && s.m_pCam->Update(show, from, to);
}

void s_SelectInRect(SEditState& s, osg::Vec3f (*pointOf)(const CModel& part)) {
    const osg::Vec2f& from = s.m_vPressPoint;
    const osg::Vec2f& to = s.m_vPointer;
    const float x0 = std::min(from.x(), to.x());
    const float x1 = std::max(from.x(), to.x());
    const float y0 = std::min(from.y(), to.y());
    const float y1 = std::max(from.y(), to.y());
    s.m_bCarrying = false;
    s.m_bRotating = false;
    s_RefreshWindowMatrix(s);

    std::vector<osg::ref_ptr<CModel>> inside;
    for (const osg::ref_ptr<CModel>& part : s.m_vecAllParts) {
        // Each part's point from the callback is projected to pixels with the refreshed window
        // matrix. Only points strictly inside the rectangle count; points on its edges do not.
        const osg::Vec3f pixel = pointOf(*part) * s.m_mWindow;
        if (pixel.x() > x0 && pixel.x() < x1 && pixel.y() > y0 && pixel.y() < y1)
            inside.push_back(part);
    }
    if (!s.m_bAddToSel) {
        s.m_vecSel = inside;
        return;
    }
    auto contains = [](const std::vector<osg::ref_ptr<CModel>>& list, const CModel* part) {
        return std::find(list.begin(), list.end(), part) != list.end();
    };
    // Additive mode toggles: with a snapshot {A,B} and {B,C} inside, the result is {C,A}, since B
    // is selected twice and so drops out.
    std::vector<osg::ref_ptr<CModel>> selection;
    for (const osg::ref_ptr<CModel>& part : inside) {
        if (!contains(s.m_vecSelSnapshot, part.get()))
            selection.push_back(part);
    }
    for (const osg::ref_ptr<CModel>& part : s.m_vecSelSnapshot) {
        if (!contains(inside, part.get()))
            selection.push_back(part);
    }
    s.m_vecSel = selection;
}

void s_ToggleInSnapshot(SEditState& s, CModel* part) {
    std::vector<osg::ref_ptr<CModel>> selection = s.m_vecSelSnapshot;
    const auto found = std::find(selection.begin(), selection.end(), part);
    if (found != selection.end())
        selection.erase(found);
    else
        selection.push_back(part);
    // Both the selection and the snapshot take the result, so the next toggle builds on it.
    s.m_vecSel = selection;
    s.m_vecSelSnapshot = selection;
    s_Highlight(s, 1);
}

void s_CentreClipboard(SEditState& s) {
    std::vector<CModelInfo>& clipboard = s.m_vecClipboard;
    if (clipboard.empty())
        return;
    osg::Vec3f sum;
    for (const CModelInfo& record : clipboard)
        sum += record.m_state.m_vPos;
    // Only x and y are centred, because z is zeroed: (0,0,1) and (4,2,3) give the centre (2,1,0)
    // and become (-2,-1,1) and (2,1,3).
    osg::Vec3f centre = sum / float(clipboard.size());
    centre.z() = 0.0f;
    for (CModelInfo& record : clipboard)
        record.m_state.m_vPos -= centre;
}

osg::Vec3d s_UnitAxis(int axis) {
    switch (axis) {
    case 0:
        return osg::Vec3d(1.0, 0.0, 0.0);
    case 1:
        return osg::Vec3d(0.0, 1.0, 0.0);
    // Any axis other than 0 or 1 maps to z.
    default:
        return osg::Vec3d(0.0, 0.0, 1.0);
    }
}

void s_StartPointerTurn(SEditState& s, int axis) {
    s.m_bRotating = true;
    s.m_nRotationAxis = axis;
    s.m_vRotationStartPointer = s.m_vPointer;
    // Reads the first selected part, so the selection must not be empty.
    s.m_qRotationStart = s.m_vecSel.front()->GetState().m_qRot;
}

// The pivot is the first part's position minus its offset.
osg::Quat s_PointerTurn(const SEditState& s, double degreesPerPixel, osg::Vec3f& pivot) {
    const CModelState& first = s.m_vecSel.front()->GetState();
    pivot = first.m_vPos - first.m_vOffset;
    // Only horizontal pointer travel counts: 50 pixels at 0.5 degrees per pixel turns 25 degrees
    // about the chosen axis, on top of the rotation held at the start.
    const double degrees = (s.m_vPointer.x() - s.m_vRotationStartPointer.x()) * degreesPerPixel;
    const osg::Quat wanted
        = s.m_qRotationStart * osg::Quat(osg::DegreesToRadians(degrees), s_UnitAxis(s.m_nRotationAxis));
    // Returns the turn that takes the first part's current rotation to the wanted one, rather than
    // the wanted rotation itself.
    return first.m_qRot.inverse() * wanted;
}

void s_DropTopStep(SEditState& s, QUndoCommand& top) {
    // An obsolete step is taken off the stack by the next undo without
    // being undone.
    top.setObsolete(true);
    s.m_undoStack.undo();
    // The clean flag is recomputed as after any other stack move.
    s.m_bClean = s.m_undoStack.isClean() && !s.m_bChangedOffStack;
}
