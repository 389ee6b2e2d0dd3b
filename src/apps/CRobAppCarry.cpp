// The robot builder's carrying, joining and turning of the selection.

#include "apps/CRobApp.h"

#include "apps/CCam.h"
#include "elements/CModelBox.h"
#include "elements/Geometry.h"
#include "elements/Nets.h"
#include "foundation/CConfig.h"
#include "simulation/RobotBuilderFile.h"

#include <osg/Quat>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Rotates v by q, going through the rotation matrix that q describes.
osg::Vec3f Turned(const osg::Vec3f& v, const osg::Quat& q) {
    return RotateVec3(v, osg::Matrixd(q));
}

} // namespace

// The pointer's ray runs from m_vPlanePoint (t = 0) to the camera (t = 1). The answer is where
// that line reaches the height level + m_dCarryHeight, the height at which the selection's
// reference point is carried.
bool CRobApp::CarryPoint(double level, osg::Vec3f& point) const {
    const osg::Vec3f& plane = m_edit.m_vPlanePoint;
    const osg::Vec3f d = m_edit.m_vCameraPos - plane;
    if (d.z() == 0.0f)
        return false;
    // For example, a plane point at z 0, the camera at z 10, level 0 and carry height 2 give t =
    // 0.2: the point lies a fifth of the way from the plane point to the camera.
    const double t = (level + m_edit.m_dCarryHeight - plane.z()) / d.z();
    // The camera is at t = 1: a ray that meets the height only behind it
    // (over the sky) finds no floor.
    if (t >= 1.0)
        return false;
    point = plane + d * float(t);
    return true;
}

// The area holds the smallest x and y in x() and y() and the largest in z() and w(). Only x and y
// are tested, and a point on an edge counts as inside.
bool CRobApp::InsideGridArea(const osg::Vec3f& point) const {
    const osg::Vec4f& area = m_pPartContext->Constants().gridArea;
    return !(point.x() < area.x() || point.x() > area.z() || point.y() < area.y() || point.y() > area.w());
}

// Each selected part is put at the pointer's point plus its offset, and a join with an unselected
// part is tried. Without a join, the parts go onto the floor grid or back to where this move found
// them. Last, the grid is moved to the height the robot will stand at.
void CRobApp::CarryToPointer() {
    const double floor = LowestBottom(false);
    if (m_edit.m_pCam)
        m_edit.m_vCameraPos = m_edit.m_pCam->GetPosition();
    osg::Vec3f target;
    if (!CarryPoint(CarryLevel(), target)) {
        PlaceGridAt(floor);
        return;
    }
    const bool outside = !InsideGridArea(target);
    const osg::Vec3f& reference = outside ? m_edit.m_vPlanePoint : target;

    s_EnableSelNodes(m_edit, false);
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel) {
        part->GetBackupState() = part->GetState();
        // Each try starts from the saved rotation, so a turn that a join gave on an earlier move
        // is undone before the next snap search.
        part->SetPose(reference + part->GetState().m_vOffset, part->GetSavedState().m_qRot, false, false);
    }
    bool joined = SnapCarried();
    bool refused = false;
    if (joined) {
        double reach = std::numeric_limits<double>::max();
        for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel)
            reach = std::min(reach, part->GetBottomZ());
        // A join that reaches below the floor raises the robot onto it; a
        // robot standing on its driven wheels would lose their hold on the
        // floor: there the part is not joined.
        if (reach < floor - kFloorTolerance && StandsOnDrivenWheels(floor)) {
            // The refused pair is dropped: the partner's box goes, and the search starts over on
            // the next move.
            SSnapState& snap = m_edit.m_snap;
            if (CModel* other = snap.m_pOtherPart.get())
                other->ShowBox(false, CModelBox::Red);
            const osg::ref_ptr<CModel> dragged = snap.m_pDraggedPart.get();
            snap.m_pOtherPart = nullptr;
            snap.m_pDraggedPart = nullptr;
            snap.ResetSearch();
            joined = false;
            refused = true;
            // m_bJoinRefused still holds the previous move's answer, so the tip shows once on
            // entering a refused place, not on every move within it.
            if (!m_bJoinRefused)
                TellJoinRefused(dragged.get());
        }
    }
    m_bJoinRefused = refused;
    if (!joined) {
        if (outside || refused) {
            // The grid area's edge holds the parts back, and so does a place
            // where they may not join.
            for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel) {
                const CModelState& backup = part->GetBackupState();
                part->SetPose(backup.m_vPos, backup.m_qRot, false, false);
            }
        } else {
            // A single part keeps to the floor's grid; parts carried together
            // keep their places among themselves, the first that is no wheel
            // on the grid as it would be alone.
            const auto anchor = std::find_if(m_edit.m_vecSel.begin(), m_edit.m_vecSel.end(),
                [](const osg::ref_ptr<CModel>& part) { return part->GetType() != ModelTypeWheel; });
            CModel* first = (anchor != m_edit.m_vecSel.end() ? *anchor : m_edit.m_vecSel.front()).get();
            const CModelState& state = first->GetState();
            const osg::Vec3f at = target + state.m_vOffset;
            // The gap between where the anchor would sit and where the grid puts it. E.g. if the
            // anchor's point snaps 0.3 lower in x and 0.2 higher in y, with no grid adjust and z
            // unchanged, the shift is (-0.3, 0.2, 0), and every carried part moves by it.
            const osg::Vec3f shift = first->SnapToGrid(at) + state.m_vGridAdjust - at;
            for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel) {
                part->SetPose(
                    target + part->GetState().m_vOffset + shift, part->GetSavedState().m_qRot, false, false);
            }
        }
    }
    if (joined || !(outside || refused))
        m_bCarryPlaced = true;
    s_EnableSelNodes(m_edit, true);
    // A join that reaches below the floor raises the robot once it is put
    // down: meanwhile the floor is shown where the robot will stand.
    double standing = floor;
    if (joined) {
        for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel)
            standing = std::min(standing, part->GetBottomZ());
    }
    if (std::fabs(m_pGrid->GetTransform().GetTranslation().z() - standing) > 0.01)
        PlaceGridAt(standing);
}

// Looks only at the parts not selected: true when one of the wheels that DrivenWheelParts finds
// among them has its bottom within kFloorTolerance of floor. With no such wheel the answer is
// false.
bool CRobApp::StandsOnDrivenWheels(double floor) const {
    std::vector<osg::ref_ptr<CModel>> robot;
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecAllParts) {
        if (!s_IsSelected(m_edit, part.get(), false))
            robot.push_back(part);
    }
    for (const CModel* wheel : DrivenWheelParts(robot)) {
        if (std::fabs(wheel->GetBottomZ() - floor) <= kFloorTolerance)
            return true;
    }
    return false;
}

void CRobApp::TellJoinRefused(const CModel* part) {
    const QString name = part ? m_config.GetObjName(part->GetAddress()) : QString();
    emit signal_Ui_ShowTip(m_config.GetText("CRobApp", "CarryToPointer", "sNoRoom").arg(name));
}

// Looks for an unselected part to join the selection to, keeping the last move's pair while it
// still fits. On success the port pair is chosen, and JoinParts turns and moves the selection onto
// the partner. False when no partner is found.
bool CRobApp::SnapCarried() {
    const std::vector<osg::ref_ptr<CModel>>& all = m_edit.m_vecAllParts;
    const std::vector<osg::ref_ptr<CModel>>& selection = m_edit.m_vecSel;
    // A join needs an unselected part: with one part in the robot, or every part selected, nothing
    // is searched.
    if (all.size() < 2 || selection.empty() || selection.size() >= all.size())
        return false;
    s_RefreshWindowMatrix(m_edit);
    SSnapState& s = m_edit.m_snap;

    // The pair of the last move stays while its ports still meet in the window.
    bool kept = false;
    CModel* other = s.m_pOtherPart.get();
    CModel* dragged = s.m_pDraggedPart.get();
    if (other && dragged && s_IsSelected(m_edit, dragged, false) && !s_IsSelected(m_edit, other, false)
        && dragged->Overlaps(other, false, false)) {
        if (dragged->OverlapsWhenJoined(s.m_nMatchedKind, s.m_nOwnPort, other, s.m_nOtherPort, false)
            || dragged->SitsOnAxle(s.m_nOwnPort, other, s.m_nOtherPort)) {
            kept = true;
        } else {
            s.ResetSearch();
            // Otherwise the search is rerun against this partner alone, and the pair is kept only
            // if it ends on the same partner again.
            kept = dragged->SnapToModel(other, 0, false) && s.m_pOtherPart.get() == other;
        }
    }
    if (!kept) {
        if (other)
            other->ShowBox(false, CModelBox::Red);
        s.m_pOtherPart = nullptr;
        s.m_pDraggedPart = nullptr;
        s.ResetSearch();
        // Every selected part is tried against every unselected one; the partner found is read
        // back from the snap state afterwards.
        for (const osg::ref_ptr<CModel>& candidate : all) {
            if (s_IsSelected(m_edit, candidate.get(), false))
                continue;
            for (const osg::ref_ptr<CModel>& part : selection)
                part->SnapToModel(candidate.get(), 0, false);
        }
        // A wheel carried against a shaft is on it, wherever along the
        // window its hub and the tip are drawn: it joins there too.
        for (std::size_t i = 0; i < all.size() && !s.m_pOtherPart.get(); ++i) {
            if (s_IsSelected(m_edit, all[i].get(), false))
                continue;
            for (const osg::ref_ptr<CModel>& part : selection) {
                if (part->SnapOntoAxle(all[i].get()))
                    break;
            }
        }
        other = s.m_pOtherPart.get();
        if (!other)
            return false;
        other->ShowBox(true, CModelBox::Green);
    }
    dragged = s.m_pDraggedPart.get();
    if (!dragged)
        return false;
    dragged->ChooseBestPortPair();
    JoinParts();
    return true;
}

// Turns the whole selection so the dragged part's port direction meets the partner's, then moves
// it so the ports touch. The other selected parts follow both steps, so they keep their places
// relative to the dragged part.
void CRobApp::JoinParts() {
    const SSnapState& s = m_edit.m_snap;
    CModel* dragged = s.m_pDraggedPart.get();
    CModel* other = s.m_pOtherPart.get();
    if (!dragged || !other)
        return;
    const osg::Vec3d a = s.m_vOwnDir;
    const osg::Vec3d a2 = s.m_vOwnDir2;
    const osg::Vec3d b = s.m_vOtherDir;
    const osg::Vec3d b2 = s.m_vOtherDir2;
    osg::Quat q;
    // The matched kind picks the turn: kind 0 an axis either way round, kinds 1, 3 and 4 one
    // direction onto the other, and any other kind two directions at once.
    switch (s.m_nMatchedKind) {
    case 0:
        // An axis fits either way round: the nearer way.
        q.makeRotate(a, CosAngle3D(s.m_vOwnDir, s.m_vOtherDir) < 0.0f ? -b : b);
        break;
    case 1:
    case 3:
    case 4:
        q.makeRotate(a, b);
        break;
    default: {
        // q1 turns the own direction to face the other's (onto -b). q2 then lines up the second
        // direction: onto b2, or onto -b2 when its cosine with the other's second direction is
        // below the port limit. In osg::Quat's order, q1 * q2 applies q1 first, then q2.
        osg::Quat q1, q2;
        q1.makeRotate(a, -b);
        const osg::Vec3d turned = q1 * a2;
        const bool against = CosAngle3D(osg::Vec3f(turned), s.m_vOtherDir2) < float(m_config.m_dPortLimit);
        q2.makeRotate(turned, against ? -b2 : b2);
        q = q1 * q2;
        break;
    }
    }

    const osg::Vec3f pivot = dragged->GetState().m_vPos;
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel) {
        const CModelState& state = part->GetState();
        if (part == dragged) {
            part->SetPose(state.m_vPos, state.m_qRot * q, false, false);
        } else {
            part->SetPose(pivot + Turned(state.m_vPos - pivot, q), state.m_qRot * q, false, false);
        }
    }

    const osg::Vec3f before = dragged->GetState().m_vPos;
    if (s.m_nMatchedKind != 0) {
        osg::Vec3f theirs, mine;
        other->GetPortPoint(theirs, s.m_nOtherPort, -1);
        dragged->GetPortPoint(mine, s.m_nOwnPort, -1);
        // E.g. the partner's port point at (5, 0, 2) and the dragged part's at (4, 0, 2) move the
        // dragged part by (1, 0, 0); the other parts then take the same shift.
        dragged->SetPose(before + (theirs - mine), dragged->GetState().m_qRot, false, false);
    } else {
        dragged->SlideAlongPort();
    }
    const osg::Vec3f shift = dragged->GetState().m_vPos - before;
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel) {
        if (part != dragged)
            part->SetPose(part->GetState().m_vPos + shift, part->GetState().m_qRot, false, false);
    }
}

// True at the first pair of a selected and an unselected part that overlap, do not snap together
// in mode 1 of SnapToModel, and collide. Parts that snap count as joined, not as in the way.
bool CRobApp::SelCollides() {
    // Every part's collision model must stand where the part stands.
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecAllParts)
        part->UpdateCollisionTransform();
    for (const osg::ref_ptr<CModel>& other : m_edit.m_vecAllParts) {
        if (s_IsSelected(m_edit, other.get(), false))
            continue;
        for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel) {
            if (part->Overlaps(other.get(), true, false) && !part->SnapToModel(other.get(), 1, false)
                && part->CollidesWith(other.get()))
                return true;
        }
    }
    return false;
}

// The selection's mean position becomes the reference point, and each part's offset is taken from
// it. The carry height is the reference point's height over the selection's lowest bottom. E.g.
// parts at z 3 and 5 with the lowest bottom at 1 give a reference at z 4 and a carry height of 3.
void CRobApp::TakeCentroid() {
    std::vector<osg::ref_ptr<CModel>>& selection = m_edit.m_vecSel;
    if (selection.empty())
        return;
    osg::Vec3f centroid;
    for (const osg::ref_ptr<CModel>& part : selection)
        centroid += part->GetState().m_vPos;
    centroid /= float(selection.size());
    m_bTurnFromFloor = StandsOnFloor();
    double lowest = selection.front()->GetBottomZ();
    for (const osg::ref_ptr<CModel>& part : selection) {
        part->SetOffsetFrom(centroid);
        lowest = std::min(lowest, part->GetBottomZ());
    }
    m_edit.m_dCarryHeight = centroid.z() - lowest;
}

void CRobApp::TurnAbout(const osg::Vec3f& pivot, const osg::Quat& turn) {
    s_EnableSelNodes(m_edit, false);
    for (const osg::ref_ptr<CModel>& part : m_edit.m_vecSel) {
        CModelState& state = part->GetState();
        state.m_vOffset = Turned(state.m_vOffset, turn);
        part->SetPose(pivot + state.m_vOffset, state.m_qRot * turn, false, false);
    }
    s_EnableSelNodes(m_edit, true);
}

// Codes 1 to 3 start a pointer turn about x, y or z. A turn under way is committed first, and the
// same axis again ends it. Any other code applies the current pointer turn to the selection.
void CRobApp::MouseRotateSel(int code) {
    std::vector<osg::ref_ptr<CModel>>& selection = m_edit.m_vecSel;
    if (code >= 1 && code <= 3) {
        if (selection.empty())
            return;
        if (m_edit.m_bRotating) {
            CommitTurn();
            if (m_edit.m_nRotationAxis == code - 1) {
                m_edit.m_bRotating = false;
                return;
            }
        }
        if (!m_edit.m_bCarrying && !m_edit.m_bRotating)
            TakeCentroid();
        s_StartPointerTurn(m_edit, code - 1);
    }
    if (selection.empty() || !m_edit.m_bRotating)
        return;
    osg::Vec3f reference;
    const osg::Quat turn = s_PointerTurn(m_edit, m_config.m_dJoinFactor, reference);
    TurnAbout(reference, turn);
}

// Commits any pointer turn, turns the selection by degrees about one axis and commits at once, so
// each quarter turn is its own undo step.
void CRobApp::QuarterTurn(int axis, double degrees, bool viewRelative) {
    if (m_edit.m_vecSel.empty())
        return;
    if (m_edit.m_bRotating) {
        CommitTurn();
        m_edit.m_bRotating = false;
    }
    if (!m_edit.m_bCarrying)
        TakeCentroid();
    m_edit.m_nRotationAxis = axis;
    if (viewRelative && m_edit.m_pCam) {
        m_edit.m_vCameraForward = m_edit.m_pCam->GetForward();
        m_edit.m_vCameraUp = m_edit.m_pCam->GetUp();
        s_ChooseAxis(m_edit);
    }
    const osg::Quat turn(osg::DegreesToRadians(degrees), s_UnitAxis(m_edit.m_nRotationAxis));
    osg::Vec3f pivot;
    const double level = CarryLevel();
    const CModelState& first = m_edit.m_vecSel.front()->GetState();
    pivot = first.m_vPos - first.m_vOffset;
    osg::Vec3f underPointer;
    if (m_edit.m_bCarrying && CarryPoint(level, underPointer) && InsideGridArea(underPointer))
        pivot = underPointer;
    TurnAbout(pivot, turn);
    CommitTurn();
}

// A turn of placed parts is committed with the floor rule noted when it began; a carried turn is
// committed as a pose without moving the grid.
void CRobApp::CommitTurn() {
    if (!m_edit.m_bCarrying) {
        CommitOnFloor(m_bTurnFromFloor);
        return;
    }
    CommitSelPose(false, false);
    // Turned while carried, the selection is where the pointer puts it, as
    // after the next move: on the grid, or joined.
    if (m_edit.m_bPlaneHit)
        CarryToPointer();
}

void CRobApp::TurnSel(int code, bool viewRelative) {
    if (code >= 4 && code <= 9) {
        // Codes 4-9 give axis (code - 4) / 2, with +90 for odd codes and -90 for even: code 4 is
        // -90 about x, 5 is +90 about x, 9 is +90 about z.
        QuarterTurn((code - 4) / 2, code % 2 == 1 ? 90.0 : -90.0, viewRelative);
        return;
    }
    CModel* single = s_GetSingleSel(m_edit);
    if (code != 0 || !single)
        return;
    if (m_edit.m_bRotating) {
        CommitTurn();
        m_edit.m_bRotating = false;
    }
    // A part that is not carried turns back where it stands.
    if (!m_edit.m_bCarrying)
        TakeCentroid();
    const CModelState& state = single->GetState();
    osg::Vec3f pivot = state.m_vPos - state.m_vOffset;
    osg::Vec3f underPointer;
    if (m_edit.m_bCarrying && CarryPoint(CarryLevel(), underPointer) && InsideGridArea(underPointer))
        pivot = underPointer;
    // Turning by the inverse of the part's rotation leaves it with none, since m_qRot times its
    // inverse is the identity.
    TurnAbout(pivot, state.m_qRot.inverse());
    CommitTurn();
}

void CRobApp::RotateSelStep(int k) {
    // k 0 and 1 turn about z, any other k about x; even k turn -90 and odd k +90, always relative
    // to the view. E.g. k = 3 is +90 about x.
    QuarterTurn(k < 2 ? 2 : 0, k % 2 == 0 ? -90.0 : 90.0, true);
}
