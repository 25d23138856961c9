// The sign-in sub-record: kept and written back as loaded.
#pragma once

// Holds sign-in counters and a date as integers starting at 0; fields() hands a visitor
// references, so one list can serve loading and saving.
struct SigninInfo {
    int ConSigninDays = 0;
    int NoConSigninDays = 0;
    int LastSigninYaer = 0;
    int LastSigninMonth = 0;
    int LastSigninDay = 0;

    template <class V>
    void fields(V& v) {
        v("ConSigninDays", ConSigninDays);
        v("NoConSigninDays", NoConSigninDays);
        v("LastSigninYaer", LastSigninYaer);
        v("LastSigninMonth", LastSigninMonth);
        v("LastSigninDay", LastSigninDay);
    }
};
