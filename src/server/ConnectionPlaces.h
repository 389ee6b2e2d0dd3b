#pragma once

#include <QHashFunctions>
#include <QString>

#include <list>
#include <unordered_map>
#include <vector>

class CClient;

// A peer's address as a key of the standard library's maps.
struct AddressHash {
    size_t operator()(const QString& address) const { return qHash(address); }
};

// Who holds the server's places, by address, kept up to date link by link
// so that a full server finds the link that gives way to a newcomer without
// looking at every connection.
//
// A link is idle or under way (CClient::UnderWay: an upload that makes
// progress, or a receipt not yet handed to the system). An address's idle
// links are in the order they were last heard from, silent longest first;
// its links under way in the order they began, the longest first. A link
// that carries a bundle (CClient::CarriesBundle) is a student being served,
// not a place its address holds: an address is ranked by its other links,
// so twenty students behind one router who submit at once are not held to
// the share of an address that only keeps connections open. An idle link
// silent for `quietMs` (the receivers' progress window) is quiet: it has had
// the time to send what it connected for. One that connected or was heard
// from more recently may be a student whose bundle is on its way.
class ConnectionPlaces {
public:
    explicit ConnectionPlaces(qint64 quietMs)
        : m_quietMs(quietMs) { }
    ConnectionPlaces(const ConnectionPlaces&) = delete;
    ConnectionPlaces& operator=(const ConnectionPlaces&) = delete;

    void Add(CClient* link, const QString& address, bool underWay, bool carrying);
    void Remove(CClient* link);
    // After the link was heard from or changed between idle and under way:
    // an idle link goes behind its address's other idle links; one that
    // stays under way keeps its place.
    void Refile(CClient* link, bool underWay, bool carrying);

    int Live() const { return static_cast<int>(m_links.size()); }
    int Addresses() const { return static_cast<int>(m_addresses.size()); }

    // The link that gives way to a newcomer from the address at `now` (ms
    // of the caller's clock); null when none may.
    //
    // A newcomer whose address lost a link to a newcomer of another address
    // less than quietMs ago takes a place back: its own address's quiet
    // link, else a quiet link of an address that would still hold more than
    // its own, else its own idle link silent longest. So a flood that
    // connects again at once what was closed churns its own links until it
    // finds a silent place of an address holding more, instead of passing
    // the loss on from address to address until it reaches students who
    // have just connected.
    //
    // Otherwise a quiet link gives way before any other: the newcomer's
    // own address's when it would hold the most (a flood gives way to
    // itself), else one of the address holding the most (not counting its
    // links that carry bundles) that has one, down to addresses holding one.
    // So students who connect at once behind one router to submit take the
    // places of links that stay silent, wherever those are, and not one
    // another's before their bundles come.
    //
    // When no link is quiet, the address that holds the most gives way
    // first, as long as it holds at least as many as the newcomer's would
    // with it; its own first when it would hold the most; among addresses
    // holding as many, the one that came to hold that many first. Of the
    // address's links, the idle one silent longest; when none is idle and
    // the address holds more than its share of the `cap` places, the upload
    // under way the longest, so a flood that keeps every link busy still
    // makes room (but a newcomer never takes the place of an upload of its
    // own address).
    CClient* Giver(const QString& address, int cap, qint64 now) const;
    // A link of the `giver` address gave way to a newcomer from `newcomer`
    // at `now`.
    void GaveWay(const QString& giver, const QString& newcomer, qint64 now);

private:
    struct Address;
    using Links = std::list<CClient*>;
    using AddressList = std::list<Address*>;

    // Addresses by a count of their links, in the order each came to its
    // count.
    class Ranking {
    public:
        void Move(Address* address, AddressList::iterator& at, int from, int to);
        int Top() const;
        const AddressList& With(int count) const { return m_byCount[static_cast<size_t>(count)]; }

    private:
        std::vector<AddressList> m_byCount;
        mutable int m_top = 0;
    };

    struct Address {
        QString text;
        Links idle;
        Links underWay;
        // Links under way that carry a bundle.
        int carrying = 0;
        AddressList::iterator byHeld;
        int Places() const { return static_cast<int>(idle.size() + underWay.size()); }
        int Held() const { return Places() - carrying; }
    };

    struct Link {
        Address* address = nullptr;
        bool underWay = false;
        bool carrying = false;
        Links::iterator at;
    };

    void Take(Link& link);
    void Put(CClient* client, Link& link, bool underWay, bool carrying);
    const Address* Find(const QString& address) const;
    // The address's idle link silent longest, if it is quiet.
    CClient* Quiet(const Address* holder) const;
    // A quiet link of another address than `own` holding from `most` down
    // to `fewest` links, the one holding the most first.
    CClient* QuietAmong(const Address* own, int fewest, int most) const;
    // Whether a newcomer from the address replaces a link it lost (Giver).
    bool Replacing(const QString& address, qint64 now) const;

    std::unordered_map<QString, Address, AddressHash> m_addresses;
    std::unordered_map<const CClient*, Link> m_links;
    Ranking m_byHeld;
    qint64 m_quietMs;
    // When addresses last lost a link to another address's newcomer, or
    // took back a place of their own; entries older than quietMs are swept
    // out once there are twice as many as after the last sweep, so a flood
    // from every address there is leaves no more than it brought within
    // quietMs.
    std::unordered_map<QString, qint64, AddressHash> m_displaced;
    size_t m_displacedSwept = 0;
};
