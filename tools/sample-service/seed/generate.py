#!/usr/bin/env python3
"""Writes the sample library that the sample service seeds itself from (library.json), and
its plan and the insights it cannot compute from items (extras.json).

Every site, title and person here is invented; addresses use the reserved ".example" domain so
nothing a sample item points at can be reached. Dates are written against a fixed anchor; the
service moves them all by the time between the anchor and its first start, so the newest saves
are always a few days old. Run it again only to change the library: the service reads the
committed JSON, never this script.
"""

import json
import random
from datetime import datetime, timedelta, timezone
from pathlib import Path

ANCHOR = datetime(2026, 12, 1, 12, 0, 0, tzinfo=timezone.utc)
rng = random.Random(20261201)

TOPICS = {
    "Cooking": ["Baking", "Weeknight dinners", "Fermentation"],
    "Technology": ["Programming", "Hardware", "Databases"],
    "Travel": ["Japan", "Portugal", "Trains"],
    "Science": ["Space", "Biology"],
    "Design": ["Typography", "Interfaces"],
    "Finance": ["Investing"],
    "Health": ["Running", "Sleep"],
}

LISTS = ["To read", "To watch", "To buy", "To try", "Reference", "To learn"]

KINDS = {
    "article": "Articles", "video": "Videos", "recipe": "Recipes", "paper": "Papers",
    "tool": "Tools", "product": "Products", "repo": "Code", "podcast": "Podcasts",
}

SITES = {
    "Cooking": ["crumbandcrust.example", "weeknightpan.example", "brinejournal.example"],
    "Technology": ["bytewharf.example", "kernelnotes.example", "gitgarden.example",
                   "solderpost.example"],
    "Travel": ["slowrails.example", "lisbonletters.example", "kyotowalks.example"],
    "Science": ["orbitdaily.example", "cellstories.example"],
    "Design": ["kerninghall.example", "pixelmargins.example"],
    "Finance": ["quietcompounding.example"],
    "Health": ["longrunclub.example", "restfulhours.example"],
}
VIDEO_SITE = "streamtube.example"
SHOP_SITE = "marketstall.example"
PAPER_SITE = "preprintshelf.example"

SUBJECTS = {
    "Baking": ["sourdough starters", "laminated dough", "rye loaves", "brown butter cookies"],
    "Weeknight dinners": ["one-pan gnocchi", "sheet-pan chicken", "miso noodles", "lentil stew"],
    "Fermentation": ["kimchi basics", "hot sauce", "kombucha", "sauerkraut crocks"],
    "Programming": ["async runtimes", "property testing", "error handling", "build caches"],
    "Hardware": ["mechanical keyboards", "home servers", "e-ink displays", "soldering irons"],
    "Databases": ["query planners", "write-ahead logs", "index design", "vacuuming"],
    "Japan": ["Kyoto side streets", "rail passes", "onsen towns", "Osaka food halls"],
    "Portugal": ["Lisbon trams", "the Douro valley", "Porto bakeries", "Alentejo villages"],
    "Trains": ["night trains", "border crossings by rail", "alpine routes", "slow travel"],
    "Space": ["lunar landers", "exoplanet surveys", "solar sails", "ring systems"],
    "Biology": ["gut microbes", "tardigrades", "circadian clocks", "coral reefs"],
    "Typography": ["variable fonts", "line length", "ligatures", "reading comfort"],
    "Interfaces": ["keyboard navigation", "empty states", "undo", "dark palettes"],
    "Investing": ["index funds", "rebalancing", "emergency funds", "fee drag"],
    "Running": ["base training", "trail shoes", "tempo runs", "recovery weeks"],
    "Sleep": ["sleep debt", "naps", "bedroom light", "morning routines"],
}
PATTERNS = [
    "A practical guide to {s}", "What I learned from a year of {s}", "The case against {s}",
    "{S}, explained slowly", "Notes on {s}", "How {s} actually work", "Getting started with {s}",
    "Ten small lessons about {s}", "Why {s} matter more than you think", "{S}: a field report",
]
LANGS = ["en"] * 16 + ["de", "fr", "ja", "pt"]
DEVICES = [("Sam's iPhone", "iphone", "share-sheet"), ("Work laptop", "chrome-ext", "popup"),
           ("Kitchen iPad", "ipad", "app"), ("Desk Mac", "mac", "menu-bar"),
           (None, "web", None), (None, "shortcut", "siri")]

IMPORTS = [
    {"id": "01HV8Z3K6Q4N2M7P5R9T1W3Y5A", "source": "bookmarks", "kind": "browser",
     "label": "Browser bookmarks", "status": "done",
     "folders": ["Bookmarks bar/Recipes", "Bookmarks bar/Dev/Tools", "Bookmarks bar/Dev/Reading",
                 "Other bookmarks"]},
    {"id": "01J2C4E6G8JAKCMEPGRJTLVNXQ", "source": "readlater", "kind": "readlater",
     "label": "Read-later export", "status": "done",
     "folders": ["Favorites", "Archive/2022", "Archive/2023"]},
]

FOLDERS = [
    {"id": "fld_projects", "name": "Projects", "parent_id": None},
    {"id": "fld_kitchen", "name": "Kitchen remodel", "parent_id": "fld_projects"},
    {"id": "fld_sideproject", "name": "Side project", "parent_id": "fld_projects"},
    {"id": "fld_launch", "name": "Launch", "parent_id": "fld_sideproject"},
    {"id": "fld_gifts", "name": "Gift ideas", "parent_id": None},
    {"id": "fld_research", "name": "Research", "parent_id": None},
    {"id": "fld_climate", "name": "Climate", "parent_id": "fld_research"},
]

NOTE_TEXTS = [
    "Try this on the weekend.", "Compare with the other guide before buying.",
    "Good intro, skip the second half.", "Send to Alex.", "The diagram halfway down is the point.",
    "Worth rereading before the trip.", "Cited in my draft.", "Ask about this at the meetup.",
    "Halve the salt.", "Check whether the price drops in spring.",
]


def iso(moment):
    return moment.strftime("%Y-%m-%dT%H:%M:%S.") + f"{moment.microsecond // 1000:03d}Z"


def save_moment(index, count):
    # Denser towards the anchor; the first 24 saves fall within the last two weeks.
    if index < 24:
        days = rng.uniform(0.2, 13.5)
    else:
        days = 14 + (rng.random() ** 1.6) * (5.4 * 365)
    hour_shift = rng.choice([-10, -6, -3, -1, 0, 0, 2, 4])
    moment = min(ANCHOR - timedelta(days=days, hours=hour_shift), ANCHOR - timedelta(hours=1))
    return moment.replace(microsecond=rng.randrange(0, 1000) * 1000)


def before_anchor(moment):
    # Nothing in the library happens after the anchor, which the service maps to "now".
    return min(moment, ANCHOR - timedelta(minutes=30))


def topic_ids():
    ids = {}
    for parent, children in TOPICS.items():
        ids[parent] = "top_" + parent.lower().replace(" ", "_")
        for child in children:
            ids[child] = "top_" + child.lower().replace(" ", "_").replace("-", "_")
    return ids


def article_texts(title, subject, topic, site):
    return {
        "description": f"{title}. Found on {site}.",
        "gist": f"{subject[0].upper() + subject[1:]} in plain words, with what to try first.",
        "summary": (f"The piece walks through {subject} step by step, names the usual mistakes "
                    f"and ends with a short checklist."),
        "key_points": [f"Start small with {subject}", "Measure before changing anything",
                       "Most advice assumes more time than you have"],
        "recall_phrases": [subject, f"{topic.lower()} checklist"],
    }


def make_item(index, count, tids):
    parent = rng.choice(list(TOPICS))
    child = rng.choice(TOPICS[parent])
    subject = rng.choice(SUBJECTS[child])
    title = rng.choice(PATTERNS).format(s=subject, S=subject[0].upper() + subject[1:])
    kind_id = {"Cooking": "recipe"}.get(parent, "article")
    site = rng.choice(SITES[parent])
    roll = rng.random()
    if roll < 0.12:
        kind_id, site = "video", VIDEO_SITE
    elif roll < 0.18:
        kind_id, site = "product", SHOP_SITE
    elif roll < 0.22 and parent in ("Science", "Health", "Technology"):
        kind_id, site = "paper", PAPER_SITE
    elif roll < 0.26 and parent == "Technology":
        kind_id = "repo"
    elif roll < 0.29:
        kind_id = "tool"
    elif roll < 0.31:
        kind_id = "podcast"
    slug = "-".join(title.lower().replace(",", "").replace(":", "").split())[:60]
    url = f"https://{site}/{slug}"
    first = save_moment(index, count)
    item = {
        "id": f"itm_{index + 1:04d}",
        "kind": "link",
        "kind_id": kind_id,
        "canonical_url": url,
        "raw_url": url + ("?ref=feed" if rng.random() < 0.15 else ""),
        "title": title,
        **article_texts(title, subject, child, site),
        "is_not": [f"not a product review of {subject}"] if rng.random() < 0.3 else [],
        "page_type": {"recipe": "recipe", "video": "video", "product": "product",
                      "paper": "paper", "repo": "repo", "tool": "docs"}.get(kind_id, "article"),
        "site_key": site,
        "lang": rng.choice(LANGS),
        "state": "active",
        "content_rating": "general",
        "status": "enriched",
        "first_saved_at": iso(first),
        "original_added_at": None,
        "topics": [tids[child]],
        "intents": [],
        "read": rng.random() < 0.35,
        "opened": 0,
        "viewed": False,
        "dead": False,
        "saves": [],
        "notes": [],
        "folders": [],
    }
    if rng.random() < 0.08 and index >= 24:
        item["kind"] = "text"
        item["canonical_url"] = None
        item["raw_url"] = None
        item["site_key"] = None
        item["kind_id"] = None
        item["page_type"] = None
        item["title"] = f"Snippet about {subject}"
        item["description"] = None
        item["gist"] = f"A pasted passage on {subject}."
    return item


# What changed in the last months, so the insights have newcomers, quiet topics and new sources:
# a topic taken up lately on a site found lately, and a topic left alone for over half a year.
# Applied after everything random, so the rest of the library stays as it was.
NEW_TOPIC = ("Health", "Climbing")
NEW_SITE = "cragline.example"
NEW_TOPIC_TITLES = [("finger strength", 0), ("bouldering grades", 4), ("belay checks", 5),
                    ("rest days", 7)]  # subject, pattern
NEW_TOPIC_ITEMS = ["itm_0256", "itm_0257", "itm_0272", "itm_0278"]
QUIET_TOPIC = "top_fermentation"
QUIET_MOVES_TO = "top_weeknight_dinners"
QUIET_SINCE_DAYS = 200


def recent_changes(items):
    topic = "top_" + NEW_TOPIC[1].lower()
    by_id = {item["id"]: item for item in items}
    for item_id, (subject, pattern) in zip(NEW_TOPIC_ITEMS, NEW_TOPIC_TITLES):
        item = by_id[item_id]
        title = PATTERNS[pattern].format(s=subject, S=subject[0].upper() + subject[1:])
        slug = "-".join(title.lower().replace(",", "").replace(":", "").split())[:60]
        url = f"https://{NEW_SITE}/{slug}"
        item.update({
            "kind": "link", "kind_id": "article", "page_type": "article",
            "canonical_url": url, "raw_url": url, "site_key": NEW_SITE, "title": title,
            **article_texts(title, subject, NEW_TOPIC[1], NEW_SITE),
            "is_not": [], "topics": [topic], "state": "active",
        })
    quiet_since = ANCHOR - timedelta(days=QUIET_SINCE_DAYS)
    for item in items:
        first = datetime.strptime(item["first_saved_at"], "%Y-%m-%dT%H:%M:%S.%fZ").replace(
            tzinfo=timezone.utc)
        if QUIET_TOPIC in item["topics"] and item["state"] != "trashed" and first > quiet_since:
            item["topics"] = [QUIET_MOVES_TO if t == QUIET_TOPIC else t for t in item["topics"]]


def main():
    tids = topic_ids()
    count = 320
    items = [make_item(i, count, tids) for i in range(count)]
    items.sort(key=lambda item: item["first_saved_at"])
    for number, item in enumerate(items):
        item["id"] = f"itm_{number + 1:04d}"

    for item in items:
        first = datetime.strptime(item["first_saved_at"], "%Y-%m-%dT%H:%M:%S.%fZ").replace(
            tzinfo=timezone.utc)
        if rng.random() < 0.2:
            item["intents"].append(rng.choice(LISTS))
        if item["kind_id"] == "video" and rng.random() < 0.6:
            item["intents"].append("To watch")
        if item["kind_id"] == "product" and rng.random() < 0.6:
            item["intents"].append("To buy")
        item["intents"] = sorted(set(item["intents"]))
        if item["read"]:
            item["read_at"] = iso(before_anchor(first + timedelta(days=rng.uniform(0, 20))))
        if rng.random() < 0.25:
            item["opened"] = rng.randint(1, 9)
            item["viewed"] = rng.random() < 0.5
        roll = rng.random()
        if roll < 0.09:
            item["state"] = "archived"
        elif roll < 0.13:
            item["state"] = "trashed"
        if rng.random() < 0.05 and item["kind"] == "link":
            item["status"] = "dead"
            item["dead"] = True
        elif rng.random() < 0.04:
            item["status"] = rng.choice(["partial", "failed", "read"])
        saves = rng.choice([1, 1, 1, 2, 3])
        for n in range(saves):
            device, client, surface = rng.choice(DEVICES)
            at = first + timedelta(days=n * rng.uniform(5, 200))
            if at >= ANCHOR - timedelta(minutes=30):
                at = first
            item["saves"].append({"device": device, "client": client, "surface": surface,
                                  "received_at": iso(at)})
        item["last_saved_at"] = max(save["received_at"] for save in item["saves"])
        if rng.random() < 0.12:
            item["notes"].append({"body": rng.choice(NOTE_TEXTS),
                                  "created_at": iso(before_anchor(
                                      first + timedelta(hours=rng.uniform(1, 90))))})

    # Items rated adult: kept out of the ordinary views, listed under Hidden.
    for item in rng.sample(items[24:], 8):
        item["content_rating"] = "adult"
        item["status"] = "adult"
        item["state"] = "active" if rng.random() < 0.8 else "trashed"

    # Two imports, each with a folder tree; imported items keep their date at the source.
    older = [item for item in items[40:] if item["kind"] == "link"]
    for spec, chosen in zip(IMPORTS, (rng.sample(older, 34), rng.sample(older, 26))):
        for item in chosen:
            if "import_id" in item:
                continue
            item["import_id"] = spec["id"]
            item["import_folder_path"] = rng.choice(spec["folders"])
            first = datetime.strptime(item["first_saved_at"], "%Y-%m-%dT%H:%M:%S.%fZ")
            item["original_added_at"] = iso(
                (first - timedelta(days=rng.uniform(30, 900))).replace(tzinfo=timezone.utc))
            item["saves"] = [{"source": "import", "client": "import", "import_label": spec["label"],
                              "import_folder_path": item["import_folder_path"],
                              "received_at": item["first_saved_at"]}]
            item["last_saved_at"] = item["first_saved_at"]

    # The user's folders.
    visible = [item for item in items if item["state"] == "active"]
    for folder in FOLDERS:
        for item in rng.sample(visible, rng.randint(3, 9)):
            item["folders"].append(folder["id"])

    # A few saves still wait for drebs, and one is being read right now.
    for item in items[-4:-1]:
        item["status"] = "saved"
        item["held"] = True
        item["gist"] = None
        item["summary"] = None
        item["key_points"] = []
        item["recall_phrases"] = []

    recent_changes(items)

    library = {
        "anchor": iso(ANCHOR),
        "topics": [{"id": tids[parent], "name": parent,
                    "children": [{"id": tids[c], "name": c} for c in children]
                    + ([{"id": "top_" + NEW_TOPIC[1].lower(), "name": NEW_TOPIC[1]}]
                       if parent == NEW_TOPIC[0] else [])}
                   for parent, children in TOPICS.items()],
        "lists": [{"id": "lst_" + name.lower().replace(" ", "_"), "name": name} for name in LISTS],
        "kinds": [{"id": key, "label": label} for key, label in KINDS.items()],
        "folders": FOLDERS,
        "imports": [{key: spec[key] for key in ("id", "source", "kind", "label", "status")}
                    | {"created_at": iso(ANCHOR - timedelta(days=400 + 300 * n))}
                    for n, spec in enumerate(IMPORTS)],
        "devices": [
            {"name": "Sam's iPhone", "auto_name": "iPhone", "platform": "ios",
             "model": "iPhone15,2", "os": "iOS 18.1", "clients": ["iphone", "shortcut"],
             "last_seen_at": iso(ANCHOR - timedelta(days=2))},
            {"name": "Work laptop", "auto_name": "Chrome on Windows", "platform": "chrome",
             "model": None, "os": "Windows 11", "clients": ["chrome-ext", "web"],
             "last_seen_at": iso(ANCHOR - timedelta(days=9))},
        ],
        "items": items,
    }
    out = Path(__file__).with_name("library.json")
    out.write_text(json.dumps(library, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")

    extras = {
        "anchor": iso(ANCHOR),
        "billing": {
            "grants": [{"id": "grt_welcome", "kind": "welcome", "links_total": 100,
                        "links_used": 61, "starts_at": iso(ANCHOR - timedelta(days=300)),
                        "expires_at": iso(ANCHOR + timedelta(days=65))}],
            "usage": [{"day": (ANCHOR - timedelta(days=d)).strftime("%Y-%m-%d"),
                       "drebed": rng.randint(0, 6), "rereads": rng.randint(0, 2),
                       "reads": rng.randint(0, 14), "searches": rng.randint(0, 9)}
                      for d in range(59, 0, -1)],
            "all_time": {"saved": 340, "drebed": 312},
        },
        "insights": {
            "depth": {"readingMinutes": 2140, "unreadArticles": 96, "longReads": 31,
                      "videoMinutes": 610, "videos": 38},
            "messages": {"items": 23, "sent": 9, "received": 11, "self": 3,
                         "senders": [{"name": "Alex Rowan", "n": 6}, {"name": "Priya Dale", "n": 4},
                                     {"name": "Noor Castell", "n": 1}],
                         "sentTo": [{"name": "Alex Rowan", "n": 5}, {"name": "Jun Ito", "n": 4}],
                         "chats": [{"name": "Climbing crew", "n": 7}, {"name": "Family", "n": 5}]},
            "entities": {
                "companies": [{"name": "Northwind Rail", "n": 9}, {"name": "Bytewharf Labs", "n": 6},
                              {"name": "Crumb & Crust", "n": 4}],
                "technologies": [{"name": "SQLite", "n": 8}, {"name": "WebAssembly", "n": 5}],
                "tech": [{"name": "SQLite", "n": 2}, {"name": "Zig", "n": 3}],
                "people": [{"name": "Ada Vell", "n": 7}, {"name": "Tomas Quill", "n": 3}],
                "places": [{"name": "Lisbon", "n": 12}, {"name": "Kyoto", "n": 10},
                           {"name": "Porto", "n": 4}],
                "dishes": [{"name": "Pastel de nata", "n": 5}, {"name": "Okonomiyaki", "n": 3}],
            },
        },
    }
    extras_out = Path(__file__).with_name("extras.json")
    extras_out.write_text(json.dumps(extras, indent=1, ensure_ascii=False) + "\n",
                          encoding="utf-8")


if __name__ == "__main__":
    main()
