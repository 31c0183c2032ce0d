#pragma once

// The flat liquid-engine members of the project JSON body: one table that the body writer, the body
// reader and the validation project reader all walk, so a member's key, JSON type and field are
// stated once.

#include <QJsonValue>
#include <QString>

#include <span>

namespace thlm {

struct ProjectData;

struct FlatMember {
    const char* key;
    // The member's JSON value from its field: a key member as its enumeration's key text.
    QJsonValue (*write)(const ProjectData& project);
    // Takes the value into the field when it has the member's JSON type and returns true; any
    // other value leaves the field as it was and returns false.
    bool (*read)(ProjectData& project, const QJsonValue& value);
    // Whether the validation project reader accepts the key ("customer" and the mass budget are
    // body members only).
    bool validationKey;
};

// The 96 members in the order the body writer adds them.
std::span<const FlatMember> flatMembers();

// The member of that exact key (case-sensitive), or null.
const FlatMember* findFlatMember(const QString& key);

}  // namespace thlm
