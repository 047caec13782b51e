#pragma once
// Which name of an entry a merge passes to pdftk: its 8.3 name, its own
// name, or none. Wine, and the Samba of many NAS boxes, make 8.3 names by
// hashing, and two entries of one folder can get the same one; the system
// then opens the first of them by it. A plain function of what one listing
// of the folder says.

// What one listing of its folder says of a name that a merge would pass to
// pdftk: an input's, or a folder's on the way to it.
struct NameFacts {
    bool hasShortName;   // it has an 8.3 name, which the merge passes where it may
    int answering;       // entries of the folder that answer to that 8.3 name, by their own or their 8.3 name
    bool leadsBack;      // the one entry that answers to it is this one
    bool longSpellable;  // the code page spells its own name
};

enum NameChoice {
    PassShortName,  // the 8.3 name, where it is sound
    PassLongName,   // its own name, quoted where it needs it
    NoNameToPass,   // neither: its merge cannot be started
};

NameChoice ChooseName(const NameFacts& facts);
