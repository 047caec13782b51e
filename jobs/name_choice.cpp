/*
 * Passes the 8.3 name only when this entry alone answers to it.
 */
#include "jobs/name_choice.h"

NameChoice ChooseName(const NameFacts& facts)
{
    if (facts.hasShortName && facts.answering == 1 && facts.leadsBack)
        return PassShortName;
    return facts.longSpellable ? PassLongName : NoNameToPass;
}
