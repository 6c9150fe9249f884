#include "common/NetworkItems/NodeGenerations.h"

#include "common/Preferences.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbRVTNodeV1, tbRVTNode);
wxIMPLEMENT_DYNAMIC_CLASS(tbRVTNodeV2, tbRVTNode);
wxIMPLEMENT_DYNAMIC_CLASS(tbRVTNodeV3, tbRVTNodeV2);

tbRVTNodeV1::tbRVTNodeV1()
{
    m_NodeGeneration.SetValue(1);
    m_Lock.SetFlags(pqPROPERTY_HIDDEN);
    m_Backlight.SetFlags(pqPROPERTY_HIDDEN);
    m_Backlight.SetValue(0);
}

tbRVTNodeV2::tbRVTNodeV2()
{
    m_NodeGeneration.SetValue(tbPreferences::ms_SoftpatchGeneration == 3 ? 3 : 2);
}

tbRVTNodeV3::tbRVTNodeV3()
{
    m_NodeGeneration.SetFlags(pqPROPERTY_HIDDEN | pqPROPERTY_NOT_SAVED);
    m_PresetMask = 0x3F;
    m_IsGeneration3 = true;
}
