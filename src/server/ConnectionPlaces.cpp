/*
 * Keeps, for each peer address, its idle and under-way links in lists, and ranks addresses by Held
 * in per-count lists so that Giver walks down from the top count. Add, Remove and Refile all go
 * through Take and Put, which re-rank the address by its Held before and after. Links and
 * addresses keep std::list iterators to their own entries, so each update costs constant time.
 */
#include "server/ConnectionPlaces.h"

#include "server/CClient.h"

#include <algorithm>
#include <iterator>

namespace {

// Addresses looked at for a link to give way, at most: a newcomer costs the
// same however many addresses hold the places.
constexpr int kAddressesLookedAt = 64;

} // namespace

// A count of 0 means unranked: an address holding nothing is in no list. Its iterator `at` is only
// valid while `from` is above 0.
void ConnectionPlaces::Ranking::Move(Address* address, AddressList::iterator& at, int from, int to) {
    if (from == to)
        return;
    if (from > 0)
        m_byCount[static_cast<size_t>(from)].erase(at);
    if (to > 0) {
        if (m_byCount.size() <= static_cast<size_t>(to))
            m_byCount.resize(static_cast<size_t>(to) + 1);
        AddressList& list = m_byCount[static_cast<size_t>(to)];
        list.push_back(address);
        at = std::prev(list.end());
        m_top = std::max(m_top, to);
    }
}

// Lowers the top past counts left empty by Move, lazily, which is why m_top is mutable.
int ConnectionPlaces::Ranking::Top() const {
    while (m_top > 0 && m_byCount[static_cast<size_t>(m_top)].empty())
        --m_top;
    return m_top;
}

void ConnectionPlaces::Add(CClient* link, const QString& address, bool underWay, bool carrying) {
    Address& entry = m_addresses[address];
    // The map entry is made on first use; its text is set only then.
    if (entry.text.isNull())
        entry.text = address;
    Link& added = m_links[link];
    added.address = &entry;
    Put(link, added, underWay, carrying);
}

void ConnectionPlaces::Remove(CClient* link) {
    const auto found = m_links.find(link);
    if (found == m_links.end())
        return;
    Address* address = found->second.address;
    Take(found->second);
    m_links.erase(found);
    // An address whose links all carry bundles has Held 0 and is unranked, but stays until it has
    // no places at all. The text is copied first because the key would otherwise come from the
    // element being erased.
    if (address->Places() == 0) {
        const QString text = address->text;
        m_addresses.erase(text);
    }
}

void ConnectionPlaces::Refile(CClient* link, bool underWay, bool carrying) {
    carrying = carrying && underWay;
    const auto found = m_links.find(link);
    if (found == m_links.end())
        return;
    Link& entry = found->second;
    // Stays under way and carrying is unchanged: its place among the address's uploads and the
    // address's rank are both kept.
    if (entry.underWay && underWay && entry.carrying == carrying)
        return;
    if (!entry.underWay && !underWay) {
        Links& idle = entry.address->idle;
        // The link moves behind the other idle links, so the front stays the one silent longest.
        // Splicing within the same list keeps `at` valid.
        idle.splice(idle.end(), idle, entry.at);
        return;
    }
    Take(entry);
    Put(link, entry, underWay, carrying);
}

void ConnectionPlaces::Take(Link& link) {
    Address& address = *link.address;
    // Taken before the link leaves. For example, if a carrying link goes, Places and carrying both
    // fall by 1, Held is unchanged, Move does nothing, and the address keeps its place in the
    // ranking.
    const int heldBefore = address.Held();
    (link.underWay ? address.underWay : address.idle).erase(link.at);
    address.carrying -= link.carrying ? 1 : 0;
    m_byHeld.Move(&address, address.byHeld, heldBefore, address.Held());
}

void ConnectionPlaces::Put(CClient* client, Link& link, bool underWay, bool carrying) {
    Address& address = *link.address;
    const int heldBefore = address.Held();
    Links& list = underWay ? address.underWay : address.idle;
    list.push_back(client);
    link.at = std::prev(list.end());
    link.underWay = underWay;
    link.carrying = carrying && underWay;
    address.carrying += link.carrying ? 1 : 0;
    m_byHeld.Move(&address, address.byHeld, heldBefore, address.Held());
}

const ConnectionPlaces::Address* ConnectionPlaces::Find(const QString& address) const {
    const auto found = m_addresses.find(address);
    return found == m_addresses.end() ? nullptr : &found->second;
}

CClient* ConnectionPlaces::Giver(const QString& address, int cap, qint64 now) const {
    const Address* own = Find(address);
    const int ownHeld = own ? own->Held() : 0;
    const int most = m_byHeld.Top();
    if (own && Replacing(address, now)) {
        if (CClient* giver = Quiet(own))
            return giver;
        // Only addresses holding at least two more than the newcomer's own. For example, if own
        // holds 3, only addresses holding 5 or more.
        if (CClient* giver = QuietAmong(own, ownHeld + 2, most))
            return giver;
        if (!own->idle.empty())
            return own->idle.front();
    }
    if (own && ownHeld + 1 >= most)
        if (CClient* giver = Quiet(own))
            return giver;
    if (CClient* giver = QuietAmong(own, 1, most))
        return giver;

    if (own && !own->idle.empty() && ownHeld + 1 >= most)
        return own->idle.front();
    // For example, with cap 100 and 3 addresses and a newcomer from a new address, share is 100/4
    // = 25. A holder with 26 places and no idle link then gives up its oldest upload.
    const int share = std::max(1, cap / (Addresses() + (own ? 0 : 1)));
    int looked = 0;
    // Only addresses holding more than the newcomer's own are looked at.
    for (int count = most; count > ownHeld; --count) {
        for (const Address* holder : m_byHeld.With(count)) {
            if (holder == own)
                continue;
            if (!holder->idle.empty())
                return holder->idle.front();
            if (holder->Places() > share && !holder->underWay.empty())
                return holder->underWay.front();
            if (++looked >= kAddressesLookedAt)
                return nullptr;
        }
    }
    return nullptr;
}

CClient* ConnectionPlaces::Quiet(const Address* holder) const {
    CClient* silentLongest = holder->idle.empty() ? nullptr : holder->idle.front();
    return silentLongest && silentLongest->SilentMs() >= m_quietMs ? silentLongest : nullptr;
}

CClient* ConnectionPlaces::QuietAmong(const Address* own, int fewest, int most) const {
    int looked = 0;
    for (int count = most; count >= fewest; --count) {
        for (const Address* holder : m_byHeld.With(count)) {
            if (holder == own)
                continue;
            if (CClient* giver = Quiet(holder))
                return giver;
            if (++looked >= kAddressesLookedAt)
                return nullptr;
        }
    }
    return nullptr;
}

bool ConnectionPlaces::Replacing(const QString& address, qint64 now) const {
    const auto found = m_displaced.find(address);
    return found != m_displaced.end() && now - found->second < m_quietMs;
}

void ConnectionPlaces::GaveWay(const QString& giver, const QString& newcomer, qint64 now) {
    // A newcomer that takes a place back marks no other address, and keeps
    // its own mark while it takes its own places.
    const bool replacing = Replacing(newcomer, now);
    // Marks the giver only when another address's newcomer, not itself replacing, took the place.
    // A newcomer replacing within its own address refreshes its own mark.
    if (giver == newcomer ? !replacing : replacing)
        return;
    // For example, if the last sweep left 10 entries, the next sweep comes at 128, twice the floor
    // of 64.
    if (m_displaced.size() >= 2 * std::max<size_t>(m_displacedSwept, 64)) {
        std::erase_if(m_displaced, [&](const auto& entry) { return now - entry.second >= m_quietMs; });
        m_displacedSwept = m_displaced.size();
    }
    m_displaced[giver] = now;
}
