// The robot builder's part operations: adding, selecting, deleting, copying
// and pasting, pose values, wiring, committing poses and undo steps.

#include "apps/CRobApp.h"

#include "apps/CStep.h"
#include "elements/CBrick.h"
#include "foundation/CConfig.h"
#include "simulation/RobotPartFactory.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Builds the part through MakeRobotPart with this builder's part context and the configuration's
// m_bIsE flag.
osg::ref_ptr<CModel> CRobApp::MakePart(int type, int sensorKind, const std::string& address) const {
    return MakeRobotPart(type, sensorKind, m_pPartContext, address, m_config.m_bIsE);
}

// Adds the part to the robot. Unless it is the control unit, a never-put-down selection is
// deleted, and the new part is selected, carried and recorded in an add step.
bool CRobApp::AddPart(CModel* part) {
    if (IsBusy() || !part)
        return false;
    osg::ref_ptr<CModel> keep = part;
    std::vector<osg::ref_ptr<CModel>>& all = m_edit.m_vecAllParts;
    // The robot's files and its program know one control unit.
    const bool controlUnit = part->GetType() == ModelTypeRcu;
    if (controlUnit && std::any_of(all.begin(), all.end(), [](const osg::ref_ptr<CModel>& p) {
            return p->GetType() == ModelTypeRcu;
        }))
        return false;
    if (!part->LoadModel())
        return false;
    // The id is taken only after the model loads, so a refused part uses no build-order number.
    part->SetId(m_edit.m_nBuildCounter++);
    // The control unit is placed and drawn but is not selected, carried or recorded in an undo
    // step.
    if (controlUnit) {
        part->Place(&m_edit, PlaceControlUnit);
        all.push_back(keep);
        AddDrawable(part);
        return true;
    }
    // Without force, only a selection that is not locked goes, so a new part still carried gives
    // way to this one.
    DeleteSel(false);
    all.push_back(keep);
    AddDrawable(part);
    if (part->GetType() == ModelTypeBrick)
        ApplyBrickColor(part);
    part->Place(&m_edit, PlaceAdded);
    SetSelected(part, false);
    s_Highlight(m_edit, 1);
    s_MoveSelToTarget(m_edit, true, false);
    m_bCarryPlaced = false;
    // Pushed while carrying, so the step is marked as the carried add that the coming put-down
    // folds into.
    PushUndoStep(CStep::KindAdd);
    emit signal_Ui_SaveFlag(m_edit.m_bClean);
    emit signal_Ui_UpdatePort();
    return true;
}

// Puts down a carried or turned selection, locking its parts and committing them on the floor,
// then selects the part, every part, or nothing.
void CRobApp::SetSelected(CModel* part, bool all) {
    if (IsBusy())
        return;
    // Whether the carried selection is joined, before the partner's box goes.
    const bool joined = m_edit.m_bCarrying && m_edit.m_snap.m_pOtherPart.valid();
    s_Highlight(m_edit, 0);
    if (!m_edit.m_vecSel.empty() && (m_edit.m_bCarrying || m_edit.m_bRotating)) {
        for (const osg::ref_ptr<CModel>& selected : m_edit.m_vecSel)
            selected->SetLocked();
        if (m_edit.m_bCarrying && !joined)
            KeepSelOnFloor();
        // A turn with the pointer of a part that is not carried began on
        // the floor or not.
        CommitOnFloor(!m_edit.m_bCarrying && m_bTurnFromFloor);
        emit signal_Ui_SaveFlag(m_edit.m_bClean);
    }
    m_edit.m_vecSel.clear();
    // Nothing selected is nothing carried or turned.
    m_edit.m_bCarrying = false;
    m_edit.m_bRotating = false;
    m_bCarryingAdded = false;
    m_bCarryPlaced = true;
    m_bJoinRefused = false;
    // A null part, or all on an empty robot, leaves nothing selected and clears the status bar's
    // name.
    if (!part && !(all && !m_edit.m_vecAllParts.empty())) {
        emit signal_Ui_StatusBar_ShowObjName(nullptr);
        ShowObjCount();
        return;
    }
    if (all) {
        s_SetAddToSel(m_edit, false);
        m_edit.m_vecSel = m_edit.m_vecAllParts;
    } else {
        m_edit.m_vecSel.push_back(part);
        m_strSelName = part->GetAddress();
        emit signal_Ui_StatusBar_ShowObjName(&m_strSelName);
    }
    s_Highlight(m_edit, 1);
    m_edit.m_bCarrying = false;
    m_edit.m_bRotating = false;
    ShowObjCount();
    emit signal_Ui_NoSel();
}

// Deletes the selected parts except the control unit. A forced delete keeps the control unit
// selected; otherwise it stays in the robot and leaves the selection. Only the first selected
// part's lock is checked.
bool CRobApp::DeleteSel(bool force) {
    if (IsBusy() || m_edit.m_vecSel.empty())
        return false;
    if (!force && m_edit.m_vecSel.front()->IsLocked())
        return false;
    // A new part let go before it was ever put down only drops its add step. Anything else is
    // committed and recorded as a delete step, and a forced delete always is.
    if (force || !DropCarriedAdd()) {
        CommitSelPose(true, false);
        PushUndoStep(CStep::KindDelete);
    }
    s_Highlight(m_edit, 0);
    if (s_IsSelected(m_edit, m_edit.m_pHovered.get(), false))
        m_edit.m_pHovered = nullptr;
    // A part that is gone can't be released onto.
    if (s_IsSelected(m_edit, m_edit.m_pPressed.get(), false))
        m_edit.m_pPressed = nullptr;

    std::vector<osg::ref_ptr<CModel>>& all = m_edit.m_vecAllParts;
    std::vector<osg::ref_ptr<CModel>> kept;
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel) {
        if (part->GetType() == ModelTypeRcu) {
            if (force)
                kept.push_back(part);
            continue;
        }
        const auto found = std::find(all.begin(), all.end(), part);
        if (found != all.end())
            all.erase(found);
        RemoveDrawable(part.get());
    }
    m_edit.m_vecSel = kept;
    m_bCarryingAdded = false;
    m_bCarryPlaced = true;
    m_bJoinRefused = false;
    emit signal_Ui_SaveFlag(m_edit.m_bClean);
    emit signal_Ui_UpdatePort();
    PlaceGrid(true);
    ShowObjCount();
    return true;
}

// Replaces the clipboard with records of the selected parts other than the control unit, then
// s_CentreClipboard works on them. Add-to-selection is turned off even when nothing is selected.
bool CRobApp::CopySel() {
    if (IsBusy())
        return false;
    s_SetAddToSel(m_edit, false);
    if (m_edit.m_vecSel.empty())
        return false;
    std::vector<CModelInfo>& clipboard = m_edit.m_vecClipboard;
    clipboard.clear();
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel) {
        if (part->GetType() == ModelTypeRcu)
            continue;
        clipboard.push_back(part->GetInfo());
        // Copies are not wired to the control unit.
        clipboard.back().m_state.m_nPort = 0;
    }
    s_CentreClipboard(m_edit);
    return true;
}

void CRobApp::PasteSel() {
    if (IsBusy())
        return;
    s_SetAddToSel(m_edit, false);
    if (m_edit.m_vecClipboard.empty())
        return;
    // A never-put-down selection is deleted; any other selection is put down and cleared.
    if (!DeleteSel(false))
        SetSelected(nullptr, false);
    // Records whose part can't be made or loaded are skipped; if none loads, nothing ends up
    // selected.
    for (const CModelInfo& record : m_edit.m_vecClipboard) {
        if (CModel* part = CreatePartFromRecord(record))
            m_edit.m_vecSel.push_back(part);
    }
    if (m_edit.m_vecSel.empty())
        return;
    s_Highlight(m_edit, 1);
    // All pasted parts are carried together and recorded in one add step.
    s_MoveSelToTarget(m_edit, true, false);
    m_bCarryPlaced = false;
    PushUndoStep(CStep::KindAdd);
    emit signal_Ui_SaveFlag(m_edit.m_bClean);
    emit signal_Ui_UpdatePort();
    ShowObjCount();
}

// Makes a part of the record's type, subtype and address and copies the whole record into it. It
// gets a fresh build-order id and is put at the record's position and rotation. Null when the part
// can't be made or its model doesn't load; it is then not added.
CModel* CRobApp::CreatePartFromRecord(const CModelInfo& record) {
    const CModelDesc& desc = record.m_desc;
    osg::ref_ptr<CModel> part = MakePart(desc.m_nType, desc.m_nSubType, desc.m_strAddress);
    if (!part || !part->LoadModel())
        return nullptr;
    part->GetInfo() = record;
    if (part->GetType() == ModelTypeBrick)
        ApplyBrickColor(part.get());
    AddDrawable(part.get());
    m_edit.m_vecAllParts.push_back(part);
    part->SetId(m_edit.m_nBuildCounter++);
    scene::Transform pose;
    pose.SetTranslation(record.m_state.m_vPos);
    pose.SetRotation(record.m_state.m_qRot);
    part->SetTransform(pose, scene::CoordSys::Absolute);
    part->Place(&m_edit, PlacePasted);
    return part.get();
}

void CRobApp::MoveSel(bool force, bool atHover) {
    if (IsBusy())
        return;
    s_MoveSelToTarget(m_edit, force, atHover);
    PlaceGrid(false);
    emit signal_Ui_NoSel();
}

// Sets one pose value through s_SetTransformComponent, and nothing happens when that call refuses.
// Slider moves (index 4) commit without an undo step or a grid move; other indices commit with
// both.
void CRobApp::SetSelTransform(int index, double value, const osg::Vec3f& rotation) {
    if (IsBusy() || !s_SetTransformComponent(m_edit, index, value, rotation))
        return;
    if (index == 4) {
        // Slider moves are many: none is an undo step, and the robot stays
        // unsaved until the next save whatever undo does.
        m_edit.m_bClean = false;
        m_edit.m_bChangedOffStack = true;
        CommitSelPose(false, true);
    } else {
        CommitSelPose(true, false);
    }
    emit signal_Ui_SaveFlag(m_edit.m_bClean);
}

void CRobApp::SetPort(int port, int opposite, int rayDistance) {
    if (IsBusy())
        return;
    // A negative port first selects every part, which puts down the current selection. It then
    // unwires them all (port 0, opposite 0, ray distance 255), committed as one transform step.
    if (port < 0) {
        SetSelected(nullptr, true);
        for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel) {
            part->SetPort(0);
            part->SetOpposite(0);
            part->SetRayDis(255);
        }
        CommitSelPose(false, false);
        emit signal_Ui_UpdatePort();
    } else if (CModel* part = s_GetSingleSel(m_edit)) {
        part->SetPort(port);
        part->SetOpposite(opposite);
        part->SetRayDis(rayDistance);
        CommitSelPose(false, false);
    } else {
        return;
    }
    emit signal_Ui_SaveFlag(m_edit.m_bClean);
}

bool CRobApp::SetSelColor(const osg::Vec4& colour) {
    auto* brick = dynamic_cast<CBrick*>(s_GetSingleSel(m_edit));
    // Only the bricks that the set-up file lets be coloured keep a colour
    // in the robot file.
    if (IsBusy() || !brick || !m_config.IsColorObj(brick->GetAddress()))
        return false;
    brick->GetDesc().m_vColor = colour;
    brick->ApplyColor();
    // A colour change takes no undo step, so m_bChangedOffStack marks the robot as changed apart
    // from the stack.
    m_edit.m_bClean = false;
    m_edit.m_bChangedOffStack = true;
    emit signal_Ui_SaveFlag(false);
    return true;
}

// Only raises. A selection whose lowest bottom is more than kFloorTolerance below the floor is
// lifted by the difference: e.g. floor 0 and lowest -2 lift every part by 2. A selection above the
// floor stays where it is.
void CRobApp::KeepSelOnFloor() {
    const double floor = LowestBottom(false);
    double lowest = std::numeric_limits<double>::max();
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel)
        lowest = std::min(lowest, part->GetBottomZ());
    if (lowest >= floor - kFloorTolerance)
        return;
    const osg::Vec3f rise(0.0f, 0.0f, float(floor - lowest));
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel) {
        const CModelState& state = part->GetState();
        part->SetPose(state.m_vPos + rise, state.m_qRot, false, false);
    }
}

// StandOnFloor moves the robot first; the unselected parts it moved go into the same step as the
// selection's pose.
void CRobApp::CommitOnFloor(bool mayLower) {
    const std::vector<osg::ref_ptr<CModel>> raised = StandOnFloor(mayLower);
    CommitSelPose(true, false, raised);
}

// Records the undo step first, which takes the placed states, then moves the grid. Each selected
// part's state, with its rotation matrix and bounding box refreshed, then becomes its saved state,
// which carrying starts from.
void CRobApp::CommitSelPose(bool regrid, bool noUndo, const std::vector<osg::ref_ptr<CModel>>& raised) {
    if (!noUndo)
        PushUndoStep(CStep::KindTransform, raised);
    if (regrid)
        PlaceGrid(true);
    double lowestCorner = std::numeric_limits<double>::max();
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel) {
        CModelState& state = part->GetState();
        state.m_mRot = osg::Matrixd(state.m_qRot);
        part->GetBoundingBox(state.m_vBoxMin, state.m_vBoxMax, true);
        osg::Vec3f grid;
        part->GetGridPosition(grid);
        if (m_edit.m_bCarrying)
            lowestCorner = std::min(lowestCorner, part->GetBottomZ());
        part->GetSavedState() = state;
    }
    if (m_edit.m_bCarrying && !m_edit.m_vecSel.empty()) {
        // The carried parts keep resting on the level they are carried at,
        // however a turn took their lowest corner up or down.
        const double b = CarryLevel();
        // E.g. carried at level 0 with the lowest corner at -0.5 after a turn, the carry height
        // grows by 0.5, which lifts the lowest corner back to the level on the next carry.
        if (std::fabs(b - lowestCorner) > kFloorTolerance)
            m_edit.m_dCarryHeight += b - lowestCorner;
    }
}

// Records the selection, then the raised parts, each with its data, and makes each one's current
// state its placed state. The step goes onto the undo stack, which owns it.
void CRobApp::PushUndoStep(int kind, const std::vector<osg::ref_ptr<CModel>>& raised) {
    std::vector<osg::ref_ptr<CModel>>& selection = m_edit.m_vecSel;
    if (selection.empty())
        return;
    // Adding or deleting the control unit alone leaves no step; a transform step may hold it.
    if (kind != CStep::KindTransform && selection.size() == 1 && selection.front()->GetType() == ModelTypeRcu)
        return;
    if (kind == CStep::KindTransform && FoldIntoAdd(raised)) {
        emit signal_Ui_StepChange();
        return;
    }
    // Only an add pushed while carrying lets later put-downs fold into it; any other step ends
    // that.
    m_bCarryingAdded = kind == CStep::KindAdd && m_edit.m_bCarrying;
    auto step = std::make_unique<CStep>(&m_edit);
    step->m_nKind = kind;
    const std::vector<osg::ref_ptr<CModel>>* lists[] = { &selection, &raised };
    for (const std::vector<osg::ref_ptr<CModel>>* parts : lists) {
        for (const osg::ref_ptr<CModel>& part : *parts) {
            if (kind != CStep::KindTransform && part->GetType() == ModelTypeRcu)
                continue;
            step->m_vecEntries.push_back(CStep::Entry { part, part->GetData() });
            part->GetPlacedState() = part->GetState();
        }
    }
    m_edit.m_undoStack.push(step.release());
    s_OnStepPushed(m_edit);
    emit signal_Ui_StepChange();
}

bool CRobApp::FoldIntoAdd(const std::vector<osg::ref_ptr<CModel>>& raised) {
    CStep* add = CarriedAddOnTop();
    if (!add)
        return false;
    const std::vector<osg::ref_ptr<CModel>>& selection = m_edit.m_vecSel;
    // Entries are replaced by index: CarriedAddOnTop has checked that they hold exactly the
    // selected parts, in order.
    for (std::size_t i = 0; i < selection.size(); ++i) {
        CModel* part = selection[i].get();
        add->m_vecEntries[i] = CStep::Entry { part, part->GetData() };
        part->GetPlacedState() = part->GetState();
    }
    for (const osg::ref_ptr<CModel>& part : raised) {
        CStep::Entry entry { part, part->GetData() };
        auto found = std::find_if(add->m_vecMoved.begin(), add->m_vecMoved.end(),
            [&](const CStep::Entry& e) { return e.part == part; });
        // Raised twice on the way, a part goes back to where it stood first.
        if (found != add->m_vecMoved.end()) {
            entry.data.m_placed = found->data.m_placed;
            *found = entry;
        } else {
            add->m_vecMoved.push_back(entry);
        }
        part->GetPlacedState() = part->GetState();
    }
    return true;
}

CStep* CRobApp::CarriedAddOnTop() {
    const QUndoStack& stack = m_edit.m_undoStack;
    const std::vector<osg::ref_ptr<CModel>>& selection = m_edit.m_vecSel;
    // A saved add is the file's robot: it stays as it was saved.
    if (!m_bCarryingAdded || !m_edit.m_bCarrying || stack.index() == 0 || stack.index() == stack.cleanIndex())
        return nullptr;
    // QUndoStack's index is the next step to redo, so the last step done is at index - 1.
    const auto* top = dynamic_cast<const CStep*>(stack.command(stack.index() - 1));
    if (!top || top->m_nKind != CStep::KindAdd || top->m_vecEntries.size() != selection.size())
        return nullptr;
    for (std::size_t i = 0; i < selection.size(); ++i) {
        if (top->m_vecEntries[i].part != selection[i])
            return nullptr;
    }
    // The stack hands out its steps read-only; this one is ours and on top.
    return const_cast<CStep*>(top);
}

bool CRobApp::DropCarriedAdd() {
    CStep* add = CarriedAddOnTop();
    // Parts the put-down raised would have to stand where they stood first.
    if (!add || !add->m_vecMoved.empty())
        return false;
    s_DropTopStep(m_edit, *add);
    emit signal_Ui_StepChange();
    return true;
}

// Colours only parts that the configuration lists as colour objects and that are bricks; others
// are left as they are.
void CRobApp::ApplyBrickColor(CModel* part) {
    if (!part || !m_config.IsColorObj(part->GetAddress()))
        return;
    if (CBrick* brick = dynamic_cast<CBrick*>(part))
        brick->ApplyColor();
}
