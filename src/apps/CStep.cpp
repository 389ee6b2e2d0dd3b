/*
 * Replays one recorded edit step in either direction. For app kinds other than 2 (the robot
 * builder), redo and undo work on the very parts the step keeps: Restore poses them, and Remove
 * and PutBack take them out of, or return them to, the editing state's part list and the app's
 * drawables, with moved parts posed after the entries. For app kind 2 (the playground builder),
 * Apply builds fresh objects from the records, and RemoveById takes them out by id. Both
 * directions do nothing unless the state's re-entry flag is set, which s_UndoRedo sets around its
 * stack call.
 */
#include "apps/CStep.h"

#include "apps/CApp.h"
#include "apps/PlaygroundObjects.h"
#include "apps/SEditState.h"

#include <algorithm>

CStep::CStep(SEditState* state)
    : m_pState(state) { }

void CStep::redo() {
    // The flag is clear while the stack pushes the step, and its redo then runs at once; the edit
    // is already made, so acting here would apply it twice.
    if (!m_pState || !m_pState->m_bUndoReentry)
        return;
    const bool playground = m_pState->m_nAppKind == 2;
    for (const Entry& entry : m_vecEntries) {
        if (playground) {
            // Redo of a delete removes the object again. Adds and transforms are rebuilt in their
            // after-edit state.
            if (m_nKind == KindDelete)
                RemoveById(entry.data.m_nId);
            else
                Apply(entry, true);
            continue;
        }
        switch (m_nKind) {
        case KindAdd:
            PutBack(entry);
            break;
        case KindDelete:
            Remove(entry.part.get());
            break;
        default:
            Restore(entry, true);
            break;
        }
    }
    // Moved parts are posed after the entries, in the same direction.
    if (!playground) {
        for (const Entry& entry : m_vecMoved)
            Restore(entry, true);
    }
}

void CStep::undo() {
    if (!m_pState || !m_pState->m_bUndoReentry)
        return;
    const bool playground = m_pState->m_nAppKind == 2;
    for (const Entry& entry : m_vecEntries) {
        if (playground) {
            // Undo of an add removes the object that the add created. Deletes and transforms are
            // rebuilt in their before-edit state.
            if (m_nKind == KindAdd)
                RemoveById(entry.data.m_nId);
            else
                Apply(entry, false);
            continue;
        }
        switch (m_nKind) {
        case KindAdd:
            Remove(entry.part.get());
            break;
        case KindDelete:
            PutBack(entry);
            break;
        default:
            Restore(entry, false);
            break;
        }
    }
    if (!playground) {
        for (const Entry& entry : m_vecMoved)
            Restore(entry, false);
    }
}

void CStep::Restore(const Entry& entry, bool after) {
    CModel* part = entry.part.get();
    if (!part)
        return;
    // The whole recorded data is copied back first, so the states read below come from the record.
    part->GetData() = entry.data;
    CModelState& current = part->GetState();
    // Redo keeps the current state as copied and makes it the placed state as well. Undo instead
    // sets the current state to the recorded placed, before-edit state.
    if (after)
        part->GetPlacedState() = current;
    else
        current = entry.data.m_placed;
    // The saved state follows the chosen one, so the pose set next matches all three states.
    part->GetSavedState() = current;
    part->SetPose(current.m_vPos, current.m_qRot, false, false);
}

void CStep::Remove(CModel* part) {
    std::vector<osg::ref_ptr<CModel>>& all = m_pState->m_vecAllParts;
    // A part that is not in the list is left alone, so removing it a second time changes nothing.
    const auto found = std::find(all.begin(), all.end(), part);
    if (found == all.end())
        return;
    // Holds a reference across the erase, so the part stays valid for RemoveDrawable.
    osg::ref_ptr<CModel> keep = part;
    all.erase(found);
    if (m_pState->m_pApp)
        m_pState->m_pApp->RemoveDrawable(part);
}

void CStep::PutBack(const Entry& entry) {
    CModel* part = entry.part.get();
    if (!part)
        return;
    Restore(entry, true);
    part->SetLocked();
    if (m_pState->m_pApp)
        m_pState->m_pApp->AddDrawable(part);
    // The part goes to the end of the list, not back to its former index.
    m_pState->m_vecAllParts.push_back(entry.part);
}

void CStep::RemoveById(int id) {
    std::vector<osg::ref_ptr<CModel>>& all = m_pState->m_vecAllParts;
    const auto found = std::find_if(
        all.begin(), all.end(), [id](const osg::ref_ptr<CModel>& part) { return part->GetId() == id; });
    if (found == all.end())
        return;
    // Copied before the erase, so the object outlives the erase until it leaves the drawables.
    osg::ref_ptr<CModel> part = *found;
    all.erase(found);
    if (m_pState->m_pApp)
        m_pState->m_pApp->RemoveDrawable(part.get());
}

void CStep::Apply(const Entry& entry, bool useAfter) {
    const CModelState& state = useAfter ? entry.data.m_info.m_state : entry.data.m_placed;
    const CModelDesc& desc = entry.data.m_info.m_desc;
    // The state's part context is preferred; the entry's part supplies one only when the state has
    // none.
    PartContextPtr context = m_pState->m_pPartContext;
    if (!context && entry.part)
        context = entry.part->ContextPtr();
    osg::ref_ptr<CModel> object
        = MakePlaygroundObject(desc.m_nType, desc.m_nSubType, context, desc.m_strAddress, state.m_vScale);
    // If the object cannot be made or loaded, the scene and the list stay as they were.
    if (!object || !LoadPlaygroundObject(*object))
        return;
    CApp* app = m_pState->m_pApp;
    std::vector<osg::ref_ptr<CModel>>& all = m_pState->m_vecAllParts;
    if (m_nKind == KindTransform) {
        const int id = entry.data.m_nId;
        const auto found = std::find_if(
            all.begin(), all.end(), [id](const osg::ref_ptr<CModel>& part) { return part->GetId() == id; });
        // An object that takes no one's place would be in the scene but in no
        // list: never selectable, deletable or saved.
        if (found == all.end())
            return;
        // The new object replaces the old one in the same list slot. It is added to the drawables
        // before the old one is removed, while old keeps the replaced object alive.
        osg::ref_ptr<CModel> old = *found;
        *found = object;
        if (app) {
            app->AddDrawable(object.get());
            app->RemoveDrawable(old.get());
        }
    } else {
        if (app)
            app->AddDrawable(object.get());
        all.push_back(object);
    }
    // The recorded data goes onto the new object, then its state and absolute pose are set to the
    // chosen state.
    object->GetData() = entry.data;
    object->GetState() = state;
    scene::Transform pose;
    pose.SetTranslation(state.m_vPos);
    pose.SetRotation(state.m_qRot);
    object->SetTransform(pose, scene::CoordSys::Absolute);
    object->Place(m_pState, PlaceRecreated);
}
