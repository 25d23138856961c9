/*
 * Holds the game's wordings in five languages, keyed by the English text, and attaches them to the
 * objects of a scene. table builds the rows once, byEnglish indexes them, and find and localized
 * look them up through that index. applyLanguages walks an object tree and gives matching labels a
 * TextLanguage and matching pictures a SpriteLanguage, which make the swap when they start.
 * localized instead returns the wording for the language set at the moment of the call.
 */
#include "game/resources/Translations.h"

#include <algorithm>
#include <map>
#include <vector>

#include "game/resources/LanguageManager.h"
#include "game/resources/SpriteLanguage.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Translations {

namespace {

// English, Chinese, Estonian, French, German.
const std::vector<TextVariants>& table() {
    // Built on the first call and not changed afterwards. The index and the pointers from find
    // refer straight into these rows, so adding or removing one later could leave them dangling.
    static const std::vector<TextVariants> rows = [] {
        // TextVariants is filled by position, and the English text doubles as the lookup key. The
        // match is exact: the spaces in "   SPIN" and "LEAGUE : " belong to the key, and "IN USE"
        // and "in use" need a row each. When the English wording of a label changes, its row has
        // to change too, or the label is no longer translated.
        std::vector<TextVariants> out = {
            // The splash
            {"one tap to jump", "一点就跳", "üks puudutus hüppeks", "une touche pour sauter",
             "ein Tippen zum Springen"},
            {"click, touch or press Space to tap", "点击、触摸或按空格键", "klõpsa, puuduta või vajuta tühikut",
             "cliquez, touchez ou appuyez sur Espace", "klicke, tippe oder drücke die Leertaste"},
            {"click to tap", "点击鼠标", "klõpsa", "cliquez", "klicke"},
            {"touch the screen to tap", "触摸屏幕", "puuduta ekraani", "touchez l’écran", "tippe auf den Bildschirm"},
            {"press Space or Enter to tap", "按空格键或回车键", "vajuta tühikut või Enterit",
             "appuyez sur Espace ou Entrée", "drücke die Leertaste oder Enter"},
            {"press A to tap", "按 A 键", "vajuta A", "appuyez sur A", "drücke A"},
            // The tap prompt's hint, in the match
            {"click, touch or press Space", "点击、触摸或按空格键", "klõpsa, puuduta või vajuta tühikut",
             "cliquez, touchez ou appuyez sur Espace", "klicke, tippe oder drücke die Leertaste"},
            {"click anywhere", "点击任意位置", "klõpsa ükskõik kuhu", "cliquez n’importe où", "klicke irgendwohin"},
            {"touch anywhere", "触摸任意位置", "puuduta ükskõik kuhu", "touchez n’importe où", "tippe irgendwohin"},
            {"press Space or Enter", "按空格键或回车键", "vajuta tühikut või Enterit", "appuyez sur Espace ou Entrée",
             "drücke die Leertaste oder Enter"},
            {"press A", "按 A 键", "vajuta A", "appuyez sur A", "drücke A"},
            // The menu and the top bar
            {"PLAY", "开始", "MÄNGI", "JOUER", "SPIELEN"},
            {"LEAGUE", "联赛", "LIIGA", "LIGUE", "LIGA"},
            {"LEAGUE : ", "联赛 : ", "LIIGA : ", "LIGUE : ", "LIGA : "},
            {"CUPS", "杯赛", "KARIKAD", "COUPES", "POKALE"},
            {"SHOP", "商店", "POOD", "BOUTIQUE", "SHOP"},
            {"MISSIONS", "任务", "MISSIOONID", "MISSIONS", "MISSIONEN"},
            {"WHEEL", "转盘", "RATAS", "ROUE", "GLÜCKSRAD"},
            {"SETTINGS", "设置", "SEADED", "RÉGLAGES", "EINSTELLUNGEN"},
            {"SOUND", "声音", "HELI", "SON", "TON"},
            {"SPEED", "速度", "KIIRUS", "VITESSE", "TEMPO"},
            {"MUSIC", "音乐", "MUUSIKA", "MUSIQUE", "MUSIK"},
            {"EFFECTS", "音效", "EFEKTID", "EFFETS", "EFFEKTE"},
            {"VIBRATION", "振动", "VÄRIN", "VIBRATION", "VIBRATION"},
            {"RANK UP!", "升级！", "UUS TASE!", "PROMOTION !", "AUFSTIEG!"},
            {"NEW RANK!", "新段位！", "UUS AUASTE!", "NOUVEAU RANG !", "NEUER RANG!"},
            {"A new league awaits", "新的联赛等着你", "Uus liiga ootab", "Une nouvelle ligue vous attend",
             "Eine neue Liga wartet"},
            {"ENJOYING THE GAME?", "喜欢这个游戏吗？", "KAS MÄNG MEELDIB?", "LE JEU VOUS PLAÎT ?",
             "GEFÄLLT DIR DAS SPIEL?"},
            {"Rate us with five stars!", "给我们五星好评吧！", "Anna meile viis tähte!", "Donnez-nous cinq étoiles !",
             "Bewerte uns mit fünf Sternen!"},
            {"RATE", "评分", "HINDA", "NOTER", "BEWERTEN"},
            {"LATER", "以后再说", "HILJEM", "PLUS TARD", "SPÄTER"},
            {"NEW VERSION", "新版本", "UUS VERSIOON", "NOUVELLE VERSION", "NEUE VERSION"},
            {"Update Spike Rally to keep playing.", "请更新 Spike Rally 以继续游戏。",
             "Mängimise jätkamiseks uuenda Spike Rallyt.", "Mettez Spike Rally à jour pour continuer à jouer.",
             "Aktualisiere Spike Rally, um weiterzuspielen."},
            {"UPDATE", "更新", "UUENDA", "METTRE À JOUR", "AKTUALISIEREN"},
            // The match
            {"TAP TO START", "点击开始", "PUUDUTA, ET ALUSTADA", "TOUCHEZ POUR COMMENCER", "TIPPEN ZUM STARTEN"},
            {"YOU", "你", "SINA", "VOUS", "DU"},
            {"VS", "对阵", "VS", "VS", "VS"},  // as the VS badge's pictures say it
            {"PAUSED", "暂停", "PAUS", "PAUSE", "PAUSE"},
            {"RESUME", "继续", "JÄTKA", "REPRENDRE", "WEITER"},
            {"RESTART", "重新开始", "ALUSTA UUESTI", "RECOMMENCER", "NEUSTART"},
            {"QUIT", "退出", "LÕPETA", "QUITTER", "BEENDEN"},
            {"GIVE UP", "放弃", "ANNA ALLA", "ABANDONNER", "AUFGEBEN"},
            // The result screens and the prize panel
            {"VICTORY!", "胜利！", "VÕIT!", "VICTOIRE !", "SIEG!"},
            {"DEFEAT", "失败", "KAOTUS", "DÉFAITE", "NIEDERLAGE"},
            {"COLLECT", "领取", "KORJA", "RÉCUPÉRER", "EINSAMMELN"},
            {"CONTINUE", "继续", "JÄTKA", "CONTINUER", "WEITER"},
            {"CONTINUE?", "继续吗？", "JÄTKAD?", "CONTINUER ?", "WEITERSPIELEN?"},
            {"NO THANKS", "不用了", "EI, AITÄH", "NON MERCI", "NEIN DANKE"},
            {"RETRY", "重试", "UUESTI", "REJOUER", "NOCHMAL"},
            {"NEXT", "下一个", "EDASI", "SUIVANT", "WEITER"},
            {"REWARD", "奖励", "AUHIND", "RÉCOMPENSE", "BELOHNUNG"},
            {"TAKE", "收下", "VÕTA", "PRENDRE", "NEHMEN"},
            {"OK", "好的", "OK", "OK", "OK"},
            {"  x3 COINS", "  x3 金币", "  x3 MÜNTE", "  x3 PIÈCES", "  x3 MÜNZEN"},
            {"  CONTINUE", "  继续", "  JÄTKA", "  CONTINUER", "  WEITER"},
            {"FREE BALL", "免费球", "TASUTA PALL", "BALLE GRATUITE", "GRATIS-BALL"},
            {"NEW BALL!", "新球！", "UUS PALL!", "NOUVELLE BALLE !", "NEUER BALL!"},
            {"NEW BALLS TO WIN", "赢取新球", "VÕIDA UUSI PALLE", "DES BALLES À GAGNER", "NEUE BÄLLE ZU GEWINNEN"},
            {"NOT ENOUGH COINS", "金币不足", "MÜNTE POLE PIISAVALT", "PAS ASSEZ DE PIÈCES", "NICHT GENUG MÜNZEN"},
            // The advert overlay
            {"Loading advert...", "广告加载中……", "Reklaam laadib...", "Chargement de la pub...",
             "Werbung wird geladen..."},
            {"Close", "关闭", "Sulge", "Fermer", "Schließen"},
            {"No advert available right now", "现在没有可用的广告", "Praegu pole ühtegi reklaami",
             "Aucune pub disponible pour le moment", "Gerade ist keine Werbung verfügbar"},
            {"Please try again later", "请稍后再试", "Proovi hiljem uuesti", "Réessayez plus tard",
             "Bitte versuche es später noch einmal"},
            // The cups
            {"GARDEN CUP", "花园杯", "AIAKARIKAS", "COUPE DU JARDIN", "GARTENPOKAL"},
            {"DESERT CUP", "沙漠杯", "KÕRBEKARIKAS", "COUPE DU DÉSERT", "WÜSTENPOKAL"},
            {"ICE CUP", "冰雪杯", "JÄÄKARIKAS", "COUPE DE GLACE", "EISPOKAL"},
            {"NIGHT CUP", "夜空杯", "ÖÖKARIKAS", "COUPE DE NUIT", "NACHTPOKAL"},
            {"PALACE CUP", "宫殿杯", "PALEEKARIKAS", "COUPE DU PALAIS", "PALASTPOKAL"},
            {"VOLCANO CUP", "火山杯", "VULKAANIKARIKAS", "COUPE DU VOLCAN", "VULKANPOKAL"},
            {"FREE ENTRY", "免费参赛", "TASUTA OSALEMINE", "ENTRÉE GRATUITE", "FREIER EINTRITT"},
            {"GROUP STAGE", "小组赛", "ALAGRUPID", "PHASE DE GROUPES", "GRUPPENPHASE"},
            {"KNOCK-OUT", "淘汰赛", "VÄLJALANGEMINE", "ÉLIMINATOIRES", "K.-O.-RUNDE"},
            {"FINAL", "决赛", "FINAAL", "FINALE", "FINALE"},
            {"WIN", "奖金", "VÕIT", "GAIN", "PREIS"},  // what a cup pays
            {"QUALIFIED!", "晋级！", "EDASI!", "QUALIFIÉ !", "QUALIFIZIERT!"},
            {"On to the knock-out", "进入淘汰赛", "Edasi väljalangemismängudesse", "En route pour les éliminatoires",
             "Weiter in die K.-o.-Runde"},
            {"ELIMINATED", "已淘汰", "VÄLJA LANGENUD", "ÉLIMINÉ", "AUSGESCHIEDEN"},
            {"Your consolation is on its way", "安慰奖马上就到", "Lohutusauhind on teel",
             "Votre lot de consolation arrive", "Dein Trostpreis ist unterwegs"},
            {"CHAMPION!", "冠军！", "MEISTER!", "CHAMPION !", "MEISTER!"},
            {"The cup is yours", "奖杯归你了", "Karikas on sinu", "La coupe est à vous", "Der Pokal gehört dir"},
            // The shop
            {"PLAYERS", "球员", "MÄNGIJAD", "JOUEURS", "SPIELER"},
            {"BALLS", "球", "PALLID", "BALLES", "BÄLLE"},
            {"USE", "使用", "KASUTA", "UTILISER", "BENUTZEN"},
            {"IN USE", "使用中", "KASUTUSEL", "UTILISÉ", "IN BENUTZUNG"},
            {"   UNLOCK", "   解锁", "   AVA", "   DÉBLOQUER", "   FREISCHALTEN"},
            {"in use", "使用中", "kasutusel", "utilisé", "in Benutzung"},
            // Missions, the wheel and the daily reward
            {"DAILY", "每日", "PÄEVANE", "QUOTIDIEN", "TÄGLICH"},
            {"CLAIM", "领取", "VÕTA", "PRENDRE", "HOLEN"},
            {"GO", "出发", "MINE", "GO", "LOS"},
            {"LUCKY WHEEL", "幸运转盘", "ÕNNERATAS", "ROUE DE LA CHANCE", "GLÜCKSRAD"},
            {"SPIN & WIN", "转动赢奖", "KEERUTA JA VÕIDA", "TOURNEZ ET GAGNEZ", "DREHEN & GEWINNEN"},
            {"FREE SPIN", "免费转一次", "TASUTA KEERUTUS", "TOUR GRATUIT", "GRATIS DREHEN"},
            // Two lines of the wheel: "Coins, or a ball / you do not have yet!"
            {"Coins, or a ball", "金币，或一个", "Mündid või pall,", "Des pièces, ou une balle",
             "Münzen oder ein Ball,"},
            {"you do not have yet!", "你还没有的球！", "mida sul veel pole!", "que vous n’avez pas encore !",
             "den du noch nicht hast!"},
            {"   SPIN", "   转动", "   KEERUTA", "   TOURNER", "   DREHEN"},
            {"DAILY REWARD", "每日奖励", "PÄEVA AUHIND", "RÉCOMPENSE DU JOUR", "TAGESBELOHNUNG"},
            {"Come back every day for more coins", "每天回来领取更多金币",
             "Tule iga päev tagasi, et saada rohkem münte", "Revenez chaque jour pour plus de pièces",
             "Komm jeden Tag zurück für mehr Münzen"},
            {"Tap today's reward to collect it", "点击今天的奖励即可领取", "Puuduta tänast auhinda, et see kätte saada",
             "Touchez la récompense du jour pour la récupérer", "Tippe auf die heutige Belohnung, um sie abzuholen"},
        };
        // The missions, by the names the mission table gives them.
        for (int n : {3, 10, 20, 40, 60, 100}) {
            const std::string k = std::to_string(n);
            // The count of 3 gives "win 3 battle", while 10 gives "win 10 battles". The key has to
            // repeat the mission's name letter for letter, so tidying the grammar here alone would
            // break the match.
            out.push_back({"win " + k + (n == 3 ? " battle" : " battles"), "赢得 " + k + " 场比赛",
                           "võida " + k + " matši", "gagnez " + k + " matchs", "gewinne " + k + " Spiele"});
        }
        out.push_back({"watch 1 video", "观看 1 个视频", "vaata 1 video", "regardez 1 vidéo", "sieh dir 1 Video an"});
        // Kept out of the loop below because the nouns are singular: "1 tournoi" here, "3
        // tournois" there.
        out.push_back(
            {"win 1 tournament", "赢得 1 场锦标赛", "võida 1 turniir", "gagnez 1 tournoi", "gewinne 1 Turnier"});
        for (int n : {3, 5}) {
            const std::string k = std::to_string(n);
            out.push_back({"win " + k + " tournaments", "赢得 " + k + " 场锦标赛", "võida " + k + " turniiri",
                           "gagnez " + k + " tournois", "gewinne " + k + " Turniere"});
        }
        // Numbered labels: the daily reward's days, the cups' numbers, the group tables.
        for (int n = 1; n <= 7; ++n) {
            const std::string d = std::to_string(n);
            // The place of the number depends on the language: 3 gives "DAY 3", "第3天" and "3.
            // PÄEV", so a translated word with the number appended would not do.
            out.push_back({"DAY " + d, "第" + d + "天", d + ". PÄEV", "JOUR " + d, "TAG " + d});
        }
        // A cup beyond the sixth needs a higher limit here; "CUP 7" has no row and would stay
        // English.
        for (int n = 1; n <= 6; ++n) {
            const std::string c = std::to_string(n);
            out.push_back({"CUP " + c, "杯赛 " + c, "KARIKAS " + c, "COUPE " + c, "POKAL " + c});
        }
        // The letter moves to the front in Chinese: "GROUP B" gives "B 组".
        for (const char* g : {"A", "B", "C", "D"})
            out.push_back({std::string("GROUP ") + g, std::string(g) + " 组", std::string("ALAGRUPP ") + g,
                           std::string("GROUPE ") + g, std::string("GRUPPE ") + g});
        return out;
    }();
    return rows;
}

const std::map<std::string_view, const TextVariants*>& byEnglish() {
    // The keys are views into the rows' own strings, so no text is copied. Because table is called
    // inside this initialiser, the rows are complete before the index is and are destroyed after
    // it.
    static const auto index = [] {
        std::map<std::string_view, const TextVariants*> out;
        // The loop variable has to be a reference: with a copy, key and pointer would refer to a
        // row that is gone after each turn. If two rows share an English text, emplace keeps the
        // first.
        for (const TextVariants& row : table()) out.emplace(row.m_EnglishTxt, &row);
        return out;
    }();
    return index;
}

// Pictures with words, by sprite name and the resource path their variants sit beside.
struct WordPicture {
    // `name` is compared with the sprite's name; `path` is the base to which loadVariants adds its
    // language suffixes.
    std::string_view name, path;
};
// A sprite named "vs" leads to "Texture/Ui/match/vs_zh" and its siblings. A new word picture needs
// a row here besides its files, or applyLanguages passes it by.
constexpr WordPicture kWordPictures[] = {
    {"vs", "Texture/Ui/match/vs"},
    {"coin_tips", "Texture/Ui/public/coin_tips"},
};

// A translated label may not grow past its rectangle; it shrinks to at most this share of its size.
constexpr float kSmallestShare = 0.5f;
// A label that has to shrink keeps this much room (reference pixels) to each side, off its button's rim.
constexpr float kFitMargin = 8;

}  // namespace

// Compares byte for byte, so "PLAY" is found and "Play" is not. Null means there is no row; a
// pointer that is returned belongs to the table and must not be deleted.
const TextVariants* find(std::string_view english) {
    auto it = byEnglish().find(english);
    return it == byEnglish().end() ? nullptr : it->second;
}

// With German set, "CUPS" gives "POKALE". The English text comes back unchanged when it has no
// row, and also when the language is none of the five, since `of` then returns an empty string.
// The language is read on each call, so a change takes effect with the next one.
std::string localized(std::string_view english) {
    if (const TextVariants* v = find(english)) {
        const std::string& text = v->of(LanguageManager::Instance().getLanguage());
        if (!text.empty()) return text;
    }
    return std::string(english);
}

// Returns how many components were added, labels and pictures together; switching on best fit does
// not count. Objects that already carry their component are skipped, so the call can be repeated
// on a tree that has gained new objects.
int applyLanguages(platform::GameObject& root) {
    int added = 0;
    // With a font size of 40 the lower limit is 20; with 12 it is 8, because half would be only 6.
    // Labels whose best fit is already on keep their own limits. This happens before the lookup,
    // so labels without a row get it too.
    for (platform::Text* text : root.getComponentsInChildren<platform::Text>(true)) {
        // Every label keeps inside its rectangle, also one a screen fills in later in any language.
        if (!text->bestFit()) text->setBestFit(true, std::max(8.0f, text->fontSize() * kSmallestShare), kFitMargin);
        platform::GameObject& obj = text->gameObject();
        // The lookup uses the text the label shows now, so it has to run while that is still the
        // English wording: a label already turned into "POKALE" has no row.
        const TextVariants* v = find(text->text());
        // An existing TextLanguage keeps its variants, and the label does not get a second one
        // writing to the same text.
        if (!v || obj.getComponent<TextLanguage>()) continue;
        // TextLanguage::start reads the variants, so they have to be in place before it runs.
        obj.addComponent<TextLanguage>()->setVariants(*v);
        ++added;
    }
    // Shared by the two loops below. When an object has both an image and a renderer with listed
    // sprites, the second visit finds the SpriteLanguage from the first and adds nothing.
    auto addSprite = [&](platform::GameObject& obj, const std::shared_ptr<platform::Sprite>& sprite) {
        if (!sprite || obj.getComponent<SpriteLanguage>()) return;
        for (const WordPicture& p : kWordPictures)
            if (sprite->name == p.name) {
                obj.addComponent<SpriteLanguage>()->loadVariants(std::string(p.path));
                ++added;
                return;
            }
    };
    for (platform::Image* image : root.getComponentsInChildren<platform::Image>(true))
        addSprite(image->gameObject(), image->sprite());
    for (platform::SpriteRenderer* r : root.getComponentsInChildren<platform::SpriteRenderer>(true))
        addSprite(r->gameObject(), r->sprite);
    return added;
}

int applyLanguagesToScene() {
    int added = 0;
    // Only objects without a parent are starting points, because applyLanguages goes down to the
    // children itself; starting from every object would walk the deep ones again for each
    // ancestor.
    for (platform::GameObject* obj : platform::Engine::current().objects())
        if (!obj->transform().parent()) added += applyLanguages(*obj);
    return added;
}

// Counts the rows built by the loops as well; together with `at` it lets a caller go through the
// table from 0 to size() - 1.
std::size_t size() { return table().size(); }
// An index of size() or more throws std::out_of_range.
const TextVariants& at(std::size_t index) { return table().at(index); }

}  // namespace Translations
