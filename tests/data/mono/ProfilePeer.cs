// Test peer: writes and reads player profiles with the runtime's own binary formatter, so the
// game's save files are checked against an independent implementation of the format.
//   mono GameData.exe write <file> full|nulls   writes a profile and prints its dump
//   mono GameData.exe write <file> remote       writes a file rooted at another class
//   mono GameData.exe read <file>               reads a profile and prints its dump
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

namespace Crestline.Data {

public enum DriveDirect { Left = 0, Right = 1 }
public enum DriveMobile { Steer = 0, Button = 1, Tilt = 2 }
public enum LEVEL_MODE { CLASSIC = 0, CANDY = 1, VILLAGE = 2, RACE = 3, HARDCORE = 4 }

[Serializable] public class LevelModelSave {
    public int ID = 1; public float Time; public int Coin; public float BestTime; public int Star;
    public bool FirstTime = true; public bool Unlock = true; public LEVEL_MODE Mode = LEVEL_MODE.CLASSIC;
}
[Serializable] public class CarModelSave {
    public int ID = 1; public int Ads; public int Card; public bool Unlock = true; public int Color;
    public bool FreeLuckySpinCustom = true;
}
[Serializable] public class CustomModelSave {
    public int ID; public bool Unlock; public int Ads; public int Card; public bool FreeSpinCustom = true;
}
[Serializable] public class RemoteConfig {
    public string Version = "1.0"; public bool ShowUMP; public bool RemoteAds; public bool MoreGame;
    public int ShowRemoveAds = 50; public bool ShowInter = true; public bool UseAdmobInter = true;
    public bool UseAdmobReward = true; public bool UseAdmobBanner = true; public bool UseAdmobMrec = true;
    public bool UseAdmobInterSplash = true; public bool UseOpenAd = true; public float TimeLoadBanner = 30;
    public float TimeLoadNative = 15; public float BannerSizeScale = 0.7f; public int BannerSize = 360;
    public bool DecreaseNativeBanner; public float TimeLoadInter = 6; public bool InterStartLevel;
    public int InterStartFromLevel = 100; public float DurationBetweenAds; public float TimeFirstInter = 1;
    public float TimeLoadOpenAds = 5; public float TimeAutoCloseAge = 10; public float TimeShowCloseAge = 0.5f;
}
[Serializable] public class PlayerModelBase {
    public string name; public bool organic; public int age; public string country; public float sound = 1;
    public float music = 1; public int quality = 3; public bool vibrate = true;
    public DriveDirect driveDirect; public DriveMobile driveType;
    public int currentGold, currentGem, currentCar = 1, currentChar, currentHelmet, currentLevel = 1,
        currentMode = 1, currentWheel = 1, currentDecal, currentColor, currentVolant = 1, dayLogin = 1;
    public bool dailyReward, dailyRewardShow; public int dailyGacha = 1, dailySpin = 1;
    public DateTime lastLogin, lastClaim;
    public bool chooseAge, chooseLang, showRate, vip, subscriber, removeAds;
    public int completeCount, spinCount, gachaCount, failCount;
    public List<LevelModelSave> levelData = new List<LevelModelSave>();
    public List<CarModelSave> listCar = new List<CarModelSave>();
    public List<CustomModelSave> listChar = new List<CustomModelSave>(), listColor = new List<CustomModelSave>(),
        listVolant = new List<CustomModelSave>(), listDecal = new List<CustomModelSave>(),
        listWheel = new List<CustomModelSave>(), listHelmet = new List<CustomModelSave>();
    public RemoteConfig remoteConfig = new RemoteConfig();
}
[Serializable] public class PlayerModel : PlayerModelBase {
    private int maxDaily = 7;
    public int magnet, nitro, multiCoin, trialCar, version, CoinFlip, freeCoin;
    public int MaxDaily { get { return maxDaily; } }
}

public static class Peer {
    static string F(float f) { return "f:" + BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("x8"); }
    static string B(bool b) { return b ? "1" : "0"; }
    static string S(string s) { return s == null ? "null" : "s:" + s; }
    static string D(DateTime d) { return d.Ticks.ToString(CultureInfo.InvariantCulture) + ":" + (int)d.Kind; }

    static void Custom(StringBuilder o, string n, List<CustomModelSave> l) {
        if (l == null) { o.Append(n).Append("=null\n"); return; }
        o.Append(n).Append(".count=").Append(l.Count).Append('\n');
        for (int i = 0; i < l.Count; i++) {
            var c = l[i]; var p = n + "[" + i + "].";
            o.Append(p + "ID=" + c.ID + "\n" + p + "Unlock=" + B(c.Unlock) + "\n" + p + "Ads=" + c.Ads + "\n" +
                     p + "Card=" + c.Card + "\n" + p + "FreeSpinCustom=" + B(c.FreeSpinCustom) + "\n");
        }
    }

    public static string Dump(PlayerModel m) {
        var o = new StringBuilder();
        Action<string, object> L = (k, v) => o.Append(k).Append('=').Append(v).Append('\n');
        L("name", S(m.name)); L("organic", B(m.organic)); L("age", m.age); L("country", S(m.country));
        L("sound", F(m.sound)); L("music", F(m.music)); L("quality", m.quality); L("vibrate", B(m.vibrate));
        L("driveDirect", (int)m.driveDirect); L("driveType", (int)m.driveType);
        L("currentGold", m.currentGold); L("currentGem", m.currentGem); L("currentCar", m.currentCar);
        L("currentChar", m.currentChar); L("currentHelmet", m.currentHelmet); L("currentLevel", m.currentLevel);
        L("currentMode", m.currentMode); L("currentWheel", m.currentWheel); L("currentDecal", m.currentDecal);
        L("currentColor", m.currentColor); L("currentVolant", m.currentVolant); L("dayLogin", m.dayLogin);
        L("dailyReward", B(m.dailyReward)); L("dailyRewardShow", B(m.dailyRewardShow));
        L("dailyGacha", m.dailyGacha); L("dailySpin", m.dailySpin);
        L("lastLogin", D(m.lastLogin)); L("lastClaim", D(m.lastClaim));
        L("chooseAge", B(m.chooseAge)); L("chooseLang", B(m.chooseLang)); L("showRate", B(m.showRate));
        L("vip", B(m.vip)); L("subscriber", B(m.subscriber)); L("removeAds", B(m.removeAds));
        L("completeCount", m.completeCount); L("spinCount", m.spinCount); L("gachaCount", m.gachaCount);
        L("failCount", m.failCount);
        if (m.levelData == null) L("levelData", "null"); else {
            L("levelData.count", m.levelData.Count);
            for (int i = 0; i < m.levelData.Count; i++) {
                var l = m.levelData[i]; var p = "levelData[" + i + "].";
                L(p + "ID", l.ID); L(p + "Time", F(l.Time)); L(p + "Coin", l.Coin); L(p + "BestTime", F(l.BestTime));
                L(p + "Star", l.Star); L(p + "FirstTime", B(l.FirstTime)); L(p + "Unlock", B(l.Unlock));
                L(p + "Mode", (int)l.Mode);
            }
        }
        if (m.listCar == null) L("listCar", "null"); else {
            L("listCar.count", m.listCar.Count);
            for (int i = 0; i < m.listCar.Count; i++) {
                var c = m.listCar[i]; var p = "listCar[" + i + "].";
                L(p + "ID", c.ID); L(p + "Ads", c.Ads); L(p + "Card", c.Card); L(p + "Unlock", B(c.Unlock));
                L(p + "Color", c.Color); L(p + "FreeLuckySpinCustom", B(c.FreeLuckySpinCustom));
            }
        }
        Custom(o, "listChar", m.listChar); Custom(o, "listColor", m.listColor); Custom(o, "listVolant", m.listVolant);
        Custom(o, "listDecal", m.listDecal); Custom(o, "listWheel", m.listWheel); Custom(o, "listHelmet", m.listHelmet);
        var r = m.remoteConfig;
        if (r == null) L("remoteConfig", "null"); else {
            L("Version", S(r.Version)); L("ShowUMP", B(r.ShowUMP)); L("RemoteAds", B(r.RemoteAds));
            L("MoreGame", B(r.MoreGame)); L("ShowRemoveAds", r.ShowRemoveAds); L("ShowInter", B(r.ShowInter));
            L("UseAdmobInter", B(r.UseAdmobInter)); L("UseAdmobReward", B(r.UseAdmobReward));
            L("UseAdmobBanner", B(r.UseAdmobBanner)); L("UseAdmobMrec", B(r.UseAdmobMrec));
            L("UseAdmobInterSplash", B(r.UseAdmobInterSplash)); L("UseOpenAd", B(r.UseOpenAd));
            L("TimeLoadBanner", F(r.TimeLoadBanner)); L("TimeLoadNative", F(r.TimeLoadNative));
            L("BannerSizeScale", F(r.BannerSizeScale)); L("BannerSize", r.BannerSize);
            L("DecreaseNativeBanner", B(r.DecreaseNativeBanner)); L("TimeLoadInter", F(r.TimeLoadInter));
            L("InterStartLevel", B(r.InterStartLevel)); L("InterStartFromLevel", r.InterStartFromLevel);
            L("DurationBetweenAds", F(r.DurationBetweenAds)); L("TimeFirstInter", F(r.TimeFirstInter));
            L("TimeLoadOpenAds", F(r.TimeLoadOpenAds)); L("TimeAutoCloseAge", F(r.TimeAutoCloseAge));
            L("TimeShowCloseAge", F(r.TimeShowCloseAge));
        }
        L("maxDaily", m.MaxDaily); L("magnet", m.magnet); L("nitro", m.nitro); L("multiCoin", m.multiCoin);
        L("trialCar", m.trialCar); L("version", m.version); L("CoinFlip", m.CoinFlip); L("freeCoin", m.freeCoin);
        return o.ToString();
    }

    static PlayerModel Full() {
        var m = new PlayerModel();
        m.name = "Rider Åsa"; m.organic = true; m.age = 27; m.country = "DE"; m.sound = 0.25f; m.music = 0.5f;
        m.quality = 2; m.vibrate = false; m.driveDirect = DriveDirect.Right; m.driveType = DriveMobile.Tilt;
        m.currentGold = 12345; m.currentGem = 7; m.currentCar = 3; m.currentChar = 2; m.currentHelmet = 4;
        m.currentLevel = 5; m.currentMode = 1; m.currentWheel = 2; m.currentDecal = 1; m.currentColor = 3;
        m.currentVolant = 1; m.dayLogin = 4; m.dailyReward = true; m.dailyRewardShow = true; m.dailyGacha = 0;
        m.dailySpin = 1;
        m.lastLogin = new DateTime(2026, 12, 20, 10, 30, 0, DateTimeKind.Utc);
        m.lastClaim = new DateTime(2026, 12, 19, 23, 0, 0, DateTimeKind.Utc);
        m.chooseAge = true; m.chooseLang = true; m.showRate = false; m.vip = false; m.subscriber = true;
        m.removeAds = false; m.completeCount = 42; m.spinCount = 3; m.gachaCount = 8; m.failCount = 11;
        for (int i = 1; i <= 5; i++) {  // capacity 8: the array carries a tail of nulls
            var l = new LevelModelSave(); l.ID = i; l.Time = 30.5f + i; l.Coin = i * 3; l.BestTime = 29.25f + i;
            l.Star = 1 + i % 3; l.FirstTime = i > 3; l.Unlock = true; l.Mode = i == 5 ? LEVEL_MODE.CANDY : LEVEL_MODE.CLASSIC;
            m.levelData.Add(l);
        }
        for (int i = 1; i <= 3; i++) {
            var c = new CarModelSave(); c.ID = i; c.Ads = i - 1; c.Card = 2 * i; c.Unlock = i == 1; c.Color = i + 1;
            c.FreeLuckySpinCustom = i != 2; m.listCar.Add(c);
        }
        for (int i = 1; i <= 2; i++) {
            var c = new CustomModelSave(); c.ID = i; c.Unlock = i == 1; c.Ads = i; c.Card = 5 - i;
            c.FreeSpinCustom = i == 2; m.listChar.Add(c);
        }
        var w = new CustomModelSave(); w.ID = 1; w.Unlock = true; m.listWheel.Add(w);
        // listColor, listVolant, listDecal and listHelmet stay empty and share one empty array.
        m.remoteConfig.Version = "DE"; // the same string instance as country: written once, then referenced
        m.remoteConfig.ShowUMP = true; m.remoteConfig.ShowRemoveAds = 20; m.remoteConfig.UseOpenAd = false;
        m.remoteConfig.TimeLoadBanner = 45; m.remoteConfig.BannerSizeScale = 0.85f; m.remoteConfig.BannerSize = 300;
        m.remoteConfig.InterStartLevel = true; m.remoteConfig.InterStartFromLevel = 12;
        m.remoteConfig.DurationBetweenAds = 25.5f;
        m.magnet = 1; m.nitro = 2; m.multiCoin = 3; m.trialCar = 4; m.version = 17; m.CoinFlip = 5; m.freeCoin = 6;
        return m;
    }

    static PlayerModel Nulls() {
        var m = new PlayerModel();
        m.name = null; m.country = null; m.currentGold = 99;
        m.levelData = null; m.listCar = null; m.listHelmet = null; m.remoteConfig = null;
        return m;
    }

    public static int Main(string[] args) {
        try {
            var formatter = new BinaryFormatter();
            if (args.Length == 3 && args[0] == "write" && args[2] == "remote") {
                // A file whose root is another class of the same library.
                using (var s = File.Create(args[1])) formatter.Serialize(s, new RemoteConfig());
                return 0;
            }
            if (args.Length == 3 && args[0] == "write") {
                var m = args[2] == "nulls" ? Nulls() : Full();
                using (var s = File.Create(args[1])) formatter.Serialize(s, m);
                Console.Out.Write(Dump(m));
                return 0;
            }
            if (args.Length == 2 && args[0] == "read") {
                object root;
                using (var s = File.OpenRead(args[1])) root = formatter.Deserialize(s);
                var m = root as PlayerModel;
                if (m == null) { Console.Error.WriteLine("root is " + (root == null ? "null" : root.GetType().FullName)); return 3; }
                Console.Out.Write(Dump(m));
                return 0;
            }
            Console.Error.WriteLine("usage: write <file> full|nulls | read <file>");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e.ToString());
            return 1;
        }
    }
}

}
