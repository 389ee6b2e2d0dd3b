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
// the share of an address that only keeps connections open.
class ConnectionPlaces {
public:
    ConnectionPlaces() = default;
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

    // The link that gives way to a newcomer from the address. The address
    // that holds the most (not counting its links that carry bundles) gives
    // way first, as long as it holds at least as
    // many as the newcomer's would with it; its own first when it would hold
    // the most (a flood gives way to itself); among addresses holding as
    // many, the one that came to hold that many first. Of the address's
    // links, the idle one silent longest; when none is idle and the address
    // holds more than its share of the `cap` places, the upload under way
    // the longest, so a flood that keeps every link busy still makes room
    // (but a newcomer never takes the place of an upload of its own
    // address). Null when none may give way.
    CClient* Giver(const QString& address, int cap) const;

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

    std::unordered_map<QString, Address, AddressHash> m_addresses;
    std::unordered_map<const CClient*, Link> m_links;
    Ranking m_byHeld;
};
