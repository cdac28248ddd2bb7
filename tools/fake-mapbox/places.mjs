// Built-in world of the fake: a few cities with their names in the app's
// languages, and coarse land outlines so the map is recognisable.

// Language columns of the name tables below, in order.
const LANGS = ['en', 'fr', 'de', 'es', 'pt', 'ru', 'ar', 'ja', 'ko', 'vi', 'th', 'zh-Hans', 'zh-Hant'];

const COUNTRY_ROWS = {
  fr: 'France|France|Frankreich|Francia|França|Франция|فرنسا|フランス|프랑스|Pháp|ฝรั่งเศส|法国|法國',
  gb: 'United Kingdom|Royaume-Uni|Vereinigtes Königreich|Reino Unido|Reino Unido|Великобритания|المملكة المتحدة|イギリス|영국|Vương quốc Anh|สหราชอาณาจักร|英国|英國',
  us: 'United States|États-Unis|Vereinigte Staaten|Estados Unidos|Estados Unidos|США|الولايات المتحدة|アメリカ合衆国|미국|Hoa Kỳ|สหรัฐอเมริกา|美国|美國',
  jp: 'Japan|Japon|Japan|Japón|Japão|Япония|اليابان|日本|일본|Nhật Bản|ญี่ปุ่น|日本|日本',
  cn: 'China|Chine|China|China|China|Китай|الصين|中国|중국|Trung Quốc|จีน|中国|中國',
  au: 'Australia|Australie|Australien|Australia|Austrália|Австралия|أستراليا|オーストラリア|호주|Úc|ออสเตรเลีย|澳大利亚|澳洲',
  de: 'Germany|Allemagne|Deutschland|Alemania|Alemanha|Германия|ألمانيا|ドイツ|독일|Đức|เยอรมนี|德国|德國',
  ru: 'Russia|Russie|Russland|Rusia|Rússia|Россия|روسيا|ロシア|러시아|Nga|รัสเซีย|俄罗斯|俄羅斯',
  eg: 'Egypt|Égypte|Ägypten|Egipto|Egito|Египет|مصر|エジプト|이집트|Ai Cập|อียิปต์|埃及|埃及',
  kr: 'South Korea|Corée du Sud|Südkorea|Corea del Sur|Coreia do Sul|Южная Корея|كوريا الجنوبية|韓国|대한민국|Hàn Quốc|เกาหลีใต้|韩国|南韓',
  vn: 'Vietnam|Viêt Nam|Vietnam|Vietnam|Vietnã|Вьетнам|فيتنام|ベトナム|베트남|Việt Nam|เวียดนาม|越南|越南',
  th: 'Thailand|Thaïlande|Thailand|Tailandia|Tailândia|Таиланд|تايلاند|タイ|태국|Thái Lan|ประเทศไทย|泰国|泰國',
  br: 'Brazil|Brésil|Brasilien|Brasil|Brasil|Бразилия|البرازيل|ブラジル|브라질|Brasil|บราซิล|巴西|巴西',
  es: 'Spain|Espagne|Spanien|España|Espanha|Испания|إسبانيا|スペイン|스페인|Tây Ban Nha|สเปน|西班牙|西班牙',
};

// id, country, lat, lng, local name, postcode, a central street, names by LANGS.
const CITY_ROWS = [
  ['paris', 'fr', 48.8566, 2.3522, 'Paris', '75001', 'Rue de Rivoli',
    'Paris|Paris|Paris|París|Paris|Париж|باريس|パリ|파리|Paris|ปารีส|巴黎|巴黎'],
  ['london', 'gb', 51.5074, -0.1278, 'London', 'WC2N 5DU', 'Strand',
    'London|Londres|London|Londres|Londres|Лондон|لندن|ロンドン|런던|Luân Đôn|ลอนดอน|伦敦|倫敦'],
  ['new-york', 'us', 40.7128, -74.006, 'New York', '10007', 'Broadway',
    'New York|New York|New York|Nueva York|Nova Iorque|Нью-Йорк|نيويورك|ニューヨーク|뉴욕|New York|นิวยอร์ก|纽约|紐約'],
  ['tokyo', 'jp', 35.6812, 139.7671, '東京', '100-0005', 'Chuo-dori',
    'Tokyo|Tokyo|Tokio|Tokio|Tóquio|Токио|طوكيو|東京|도쿄|Tokyo|โตเกียว|东京|東京'],
  ['beijing', 'cn', 39.9042, 116.4074, '北京', '100006', "Chang'an Avenue",
    'Beijing|Pékin|Peking|Pekín|Pequim|Пекин|بكين|北京|베이징|Bắc Kinh|ปักกิ่ง|北京|北京'],
  ['sydney', 'au', -33.8688, 151.2093, 'Sydney', '2000', 'George Street',
    'Sydney|Sydney|Sydney|Sídney|Sydney|Сидней|سيدني|シドニー|시드니|Sydney|ซิดนีย์|悉尼|雪梨'],
  ['berlin', 'de', 52.52, 13.405, 'Berlin', '10117', 'Unter den Linden',
    'Berlin|Berlin|Berlin|Berlín|Berlim|Берлин|برلين|ベルリン|베를린|Berlin|เบอร์ลิน|柏林|柏林'],
  ['moscow', 'ru', 55.7558, 37.6173, 'Москва', '109012', 'Tverskaya Street',
    'Moscow|Moscou|Moskau|Moscú|Moscou|Москва|موسكو|モスクワ|모스크바|Moskva|มอสโก|莫斯科|莫斯科'],
  ['cairo', 'eg', 30.0444, 31.2357, 'القاهرة', '11511', 'Tahrir Street',
    'Cairo|Le Caire|Kairo|El Cairo|Cairo|Каир|القاهرة|カイロ|카이로|Cairo|ไคโร|开罗|開羅'],
  ['seoul', 'kr', 37.5665, 126.978, '서울', '04524', 'Sejong-daero',
    'Seoul|Séoul|Seoul|Seúl|Seul|Сеул|سول|ソウル|서울|Seoul|โซล|首尔|首爾'],
  ['hanoi', 'vn', 21.0278, 105.8342, 'Hà Nội', '100000', 'Tràng Tiền',
    'Hanoi|Hanoï|Hanoi|Hanói|Hanói|Ханой|هانوي|ハノイ|하노이|Hà Nội|ฮานอย|河内|河內'],
  ['bangkok', 'th', 13.7563, 100.5018, 'กรุงเทพมหานคร', '10200', 'Ratchadamnoen Avenue',
    'Bangkok|Bangkok|Bangkok|Bangkok|Banguecoque|Бангкок|بانكوك|バンコク|방콕|Bangkok|กรุงเทพมหานคร|曼谷|曼谷'],
  ['sao-paulo', 'br', -23.5505, -46.6333, 'São Paulo', '01001-000', 'Avenida Paulista',
    'São Paulo|São Paulo|São Paulo|São Paulo|São Paulo|Сан-Паулу|ساو باولو|サンパウロ|상파울루|São Paulo|เซาเปาลู|圣保罗|聖保羅'],
  ['madrid', 'es', 40.4168, -3.7038, 'Madrid', '28013', 'Gran Vía',
    'Madrid|Madrid|Madrid|Madrid|Madri|Мадрид|مدريد|マドリード|마드리드|Madrid|มาดริด|马德里|馬德里'],
];

function byLang(row) {
  const names = row.split('|');
  return Object.fromEntries(LANGS.map((lang, i) => [lang, names[i]]));
}

export const COUNTRIES = Object.fromEntries(
  Object.entries(COUNTRY_ROWS).map(([code, row]) => [code, { code, names: byLang(row) }]),
);

export const CITIES = CITY_ROWS.map(([id, country, lat, lng, local, postcode, street, row], i) => ({
  id,
  // Stable numeric ids in the form the geocoder uses ("place.<n>").
  n: 1000 + i * 37,
  country,
  lat,
  lng,
  local,
  postcode,
  street,
  names: byLang(row),
}));

/** Map tile style properties: `name` (local), `name_en`, `name_ja`, ... */
export function nameProperties(local, names) {
  const props = { name: local };
  for (const [lang, text] of Object.entries(names)) props[`name_${lang}`] = text;
  return props;
}

/**
 * Chooses the column for a requested language: "zh", "zh-CN", "zh_Hans"
 * give "zh-Hans"; "zh-TW", "zh-Hant" give "zh-Hant"; unknown ones give "en".
 */
export function resolveLang(code) {
  const c = String(code || 'en').replace('_', '-').toLowerCase();
  if (c === 'zh-hant' || c === 'zh-tw' || c === 'zh-hk') return 'zh-Hant';
  if (c.startsWith('zh')) return 'zh-Hans';
  const base = c.split('-')[0];
  return LANGS.includes(base) ? base : 'en';
}

// Coarse coastlines as [lng, lat] rings; each city above lies inside one.
export const LAND = [
  // Eurasia
  [[-9.5, 43.5], [-1.5, 43.5], [-4.5, 48.5], [1.5, 50.9], [4, 52], [8.5, 54], [10, 57.5], [5, 62],
    [14, 68], [25, 71], [40, 67], [60, 69], [80, 73], [105, 77], [140, 72], [170, 70], [179.9, 66],
    [179.9, 62], [160, 60], [155, 55], [142, 53], [140, 48], [132, 43], [129.5, 42], [129.5, 35.2],
    [126.5, 34.5], [126, 37.5], [125, 39.5], [121.5, 39], [122, 37], [119, 35], [121.5, 31],
    [119.5, 25.5], [113, 22.5], [108, 21.5], [106.5, 20], [105.8, 18.5], [109, 12], [105, 8.6],
    [100.5, 13.4], [99, 9], [103.5, 1.3], [98.5, 8], [97.5, 16.5], [91.5, 22.5], [87, 21.5],
    [80, 15.5], [77.5, 8], [73, 17], [66.5, 25], [57, 25.5], [56, 26.5], [48.5, 29.5], [50, 26],
    [56.5, 24.5], [59.8, 22.5], [52, 16], [43, 12.7], [39, 21], [34.5, 28], [32.6, 29.9], [34, 31.3],
    [35.5, 33.9], [36, 36.5], [30, 36.3], [26.5, 38.5], [26, 40.5], [23.5, 38], [22, 36.5],
    [21, 38.5], [19.5, 41.8], [13.5, 45.5], [12.5, 44], [16, 41.5], [18.5, 40], [15.7, 38], [12, 42],
    [10, 44], [7.5, 43.8], [3, 43.2], [3.2, 41.9], [0.5, 40.5], [-0.5, 38.5], [-2, 36.7], [-5.6, 36],
    [-7.5, 37], [-9, 37], [-9.5, 39], [-9.5, 43.5]],
  // Great Britain
  [[-5.7, 50], [1.4, 51.2], [1.7, 52.7], [0, 53.5], [-1.5, 55.6], [-2, 57.7], [-3, 58.6], [-5, 58.6],
    [-6.2, 56.5], [-4.9, 55], [-3, 54], [-3, 53.4], [-4.5, 53.3], [-4.2, 52.3], [-5.2, 51.7],
    [-3, 51.4], [-4, 51.2], [-5.7, 50]],
  // Ireland
  [[-10, 51.6], [-6, 52], [-6, 54], [-5.5, 55.3], [-8, 55.2], [-10, 54], [-10, 51.6]],
  // Japan: Honshu with Kyushu and Shikoku, then Hokkaido
  [[130, 31], [131.5, 31.5], [132, 33.5], [135, 33.5], [136.8, 34.3], [139, 34.7], [140, 35.1],
    [140.9, 36.9], [141, 38.3], [142, 39.5], [141.5, 41.4], [140, 40.8], [140, 39.5], [139, 38],
    [137, 37], [136, 36], [133, 35.5], [131, 34.5], [129.8, 33.5], [130, 31]],
  [[140, 41.5], [141, 43.3], [141.8, 45.4], [145.5, 43.3], [143.2, 42], [140.5, 42.5], [140, 41.5]],
  // Africa
  [[-17, 21], [-16, 14.5], [-13, 8.5], [-8, 4.5], [-2, 4.8], [4, 6.2], [9.5, 3], [9, -1], [12, -5],
    [13, -12], [11.8, -17], [15, -27], [18.4, -34.3], [20, -34.8], [25.5, -34], [32.5, -28.5],
    [35.5, -24], [35.3, -21], [40.5, -15], [39.3, -6.5], [40, -3], [43.5, 0.5], [51.2, 11.8],
    [43.3, 11.5], [39.5, 15.5], [37.3, 21], [35.5, 24], [32.6, 29.9], [32.3, 31.3], [30, 31.5],
    [25, 32], [20, 30.5], [15.5, 32.5], [11, 33.3], [10, 37], [3, 36.9], [-2, 35.1], [-6, 35.8],
    [-10, 29], [-13, 27.5], [-17, 21]],
  // North and Central America
  [[-168, 66], [-156, 71], [-130, 70], [-110, 68.5], [-95, 72], [-80, 70], [-62, 66], [-60, 55],
    [-55.5, 52], [-60, 47], [-66, 44.5], [-70, 41.7], [-74, 40.5], [-76, 35], [-81, 31], [-80, 25.5],
    [-82.5, 28], [-84, 30], [-89, 30.2], [-94, 29.5], [-97.5, 26], [-97, 22], [-95, 18.5], [-91, 19],
    [-87, 21.5], [-88, 16], [-83.5, 15], [-83.5, 11], [-79.5, 9], [-77.5, 8.5], [-80, 7.5],
    [-85.5, 10], [-91, 13.8], [-98, 16], [-105.5, 20], [-106, 23], [-112, 29], [-117, 32.5],
    [-120.5, 34.5], [-124, 40.5], [-124.5, 48.3], [-130, 54.5], [-135, 58.5], [-140, 60], [-150, 61],
    [-155, 58], [-165, 54.5], [-158, 58.5], [-165, 60.5], [-166, 64], [-168, 66]],
  // South America
  [[-77, 8.5], [-72, 12], [-63, 10.7], [-60, 8.5], [-52, 5], [-50, 0], [-44, -2.5], [-35, -5.5],
    [-35, -9], [-39, -15], [-40, -22], [-45, -23.8], [-48.5, -26], [-53.5, -34], [-58, -34.8],
    [-57.5, -38], [-62, -39], [-65, -42], [-68, -50], [-68.5, -55], [-72, -53.5], [-75.5, -46],
    [-73.5, -37], [-71.5, -30], [-70.3, -18.5], [-76.5, -14], [-81, -6], [-80, -1], [-79, 1.5],
    [-77.5, 4], [-77, 8.5]],
  // Australia
  [[113.5, -22], [114, -26], [115, -34], [118, -35], [123.5, -34], [131, -31.5], [135.5, -34.8],
    [138, -35.5], [140, -38], [146, -39], [150, -37.5], [153, -32], [153.5, -28], [153, -25],
    [146, -19], [145.3, -15], [142.5, -10.7], [141.5, -13], [141.5, -17], [139.5, -17.5], [136, -15],
    [137, -12], [132, -11.3], [129.5, -15], [125, -14.5], [122, -18], [117, -20.8], [113.5, -22]],
];

// Intercity highways, by city id.
export const HIGHWAYS = [
  { ref: 'E5', via: ['madrid', 'paris', 'berlin', 'moscow'] },
  { ref: 'AH1', via: ['beijing', 'hanoi', 'bangkok'] },
];

const EARTH_RADIUS_M = 6371000;

export function haversineMetres(a, b) {
  const rad = Math.PI / 180;
  const dLat = (b.lat - a.lat) * rad;
  const dLng = (b.lng - a.lng) * rad;
  const h = Math.sin(dLat / 2) ** 2
    + Math.cos(a.lat * rad) * Math.cos(b.lat * rad) * Math.sin(dLng / 2) ** 2;
  return 2 * EARTH_RADIUS_M * Math.asin(Math.min(1, Math.sqrt(h)));
}
